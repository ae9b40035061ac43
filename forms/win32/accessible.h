// What the Win32 windows of this layer tell screen readers (MSAA).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace forms::win32 {

// Answers WM_GETOBJECT for a window of this layer: for its client area
// (OBJID_CLIENT) an accessible object of our own, whose result goes into
// `result`; false for any other object, which the default procedure answers.
bool AnswerGetObject(HWND hwnd, WPARAM wparam, LPARAM lparam, LRESULT& result);

// Tells readers that the client object of `hwnd` changed (an
// EVENT_OBJECT_... of winuser.h); nothing for a window not made yet.
void NotifyAccessible(HWND hwnd, DWORD event);

}  // namespace forms::win32

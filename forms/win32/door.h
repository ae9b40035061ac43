// The one door into the Win32 windows behind the window layer, as
// forms/qt/door.h is for Qt. The window tests come in here and read the rest
// with the system's own calls; the program and calc/ know the window layer
// only by its toolkit-free headers.
#pragma once

#include "forms/application.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/win32/native.h"

namespace forms::win32 {

// The window of a control (a child of its container's window).
inline HWND HwndOf(const Control& control) { return control.Native().hwnd; }

// The top-level window of a form, whose client area holds its controls.
inline HWND HwndOf(const Form& form) { return form.Native().hwnd; }

// The control that a window stands for; nullptr for any other window (a
// form's own, a message box and its parts, another program's).
inline Control* ControlOf(HWND hwnd) {
  const NativeControl* native = NativeControl::FromHwnd(hwnd);
  return native != nullptr ? native->GetControl() : nullptr;
}

// The hidden window that stands for the application: the owner of the main
// window, the taskbar entry, and the window that hears the system's
// broadcasts.
inline HWND ApplicationWindowOf(const Application& app) { return app.GetNative().window; }

// kMessageBoxClass (native.h): the window class by which a test finds a
// message box open.

// A test that runs its own event loop passes each message through
// ProcessMessage (native.h), as the application's loop does: the keyboard
// rules (Tab, the arrow keys, Enter on a button) live there.

}  // namespace forms::win32

// The radio button and the push button: the standard BUTTON of styles
// BS_RADIOBUTTON and BS_PUSHBUTTON. Their clicks reach their controls
// through the parent's WM_COMMAND (win32::DispatchCommand); the check step
// itself is toolkit-free (forms/controls.cpp).
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/win32/accessible.h"
#include "forms/win32/native.h"

namespace forms {
namespace {

LRESULT CALLBACK RadioButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeControl* native = NativeControl::FromHwnd(hwnd);
  if (message == WM_SETFOCUS) {
    // The button reports a click when it gets the focus unchecked; that is
    // no click (the mouse's press must not check it).
    native->in_set_focus = true;
    const LRESULT result = win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
    native->in_set_focus = false;
    return result;
  }
  return win32::CallBaseProc(*native, hwnd, message, wparam, lparam);
}

LRESULT CALLBACK PushButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return win32::CallBaseProc(*NativeControl::FromHwnd(hwnd), hwnd, message, wparam, lparam);
}

}  // namespace

RadioButton::RadioButton(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(NativeKind::RadioButton, this));
  win32::CreateChildWindow(Native(), parent, name, L"BUTTON", BS_RADIOBUTTON, 0, RadioButtonProc);
}

void RadioButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  SetWindowTextW(Native().hwnd, win32::Widen(caption_).c_str());
}

void RadioButton::SetChecked(bool checked) {
  const bool changed = checked_ != checked;
  checked_ = checked;
  SendMessageW(Native().hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  LONG_PTR style = GetWindowLongPtrW(Native().hwnd, GWL_STYLE);
  if (checked) style |= WS_TABSTOP;
  else style &= ~static_cast<LONG_PTR>(WS_TABSTOP);
  SetWindowLongPtrW(Native().hwnd, GWL_STYLE, style);
  if (changed) win32::NotifyAccessible(Native().hwnd, EVENT_OBJECT_STATECHANGE);
}

PushButton::PushButton(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(NativeKind::PushButton, this));
  win32::CreateChildWindow(Native(), parent, name, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, PushButtonProc);
}

void PushButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  SetWindowTextW(Native().hwnd, win32::Widen(caption_).c_str());
}

}  // namespace forms

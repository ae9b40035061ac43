// The keyboard rules of a window, applied before a key message reaches its
// control: Tab and Shift+Tab along the tab cycle, the arrow keys among the
// controls of one container, Enter on the push button that has the focus,
// and nothing for Enter, Esc and Tab anywhere else.
#include "forms/form.h"
#include "forms/message_box.h"
#include "forms/push_button.h"
#include "forms/tab_order.h"
#include "forms/win32/message_box_keys.h"
#include "forms/win32/native.h"

namespace forms::win32 {
namespace {

bool Down(int key) { return GetKeyState(key) < 0; }

}  // namespace

bool PreTranslate(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (MessageBoxKey(msg)) return true;
  NativeControl* native = NativeControl::FromHwnd(msg.hwnd);
  if (native == nullptr || native->form == nullptr) return false;
  Form& form = *native->form;
  Control* control = native->GetControl();

  // The characters of the keys below would make a field beep.
  if (msg.message == WM_CHAR) return msg.wParam == L'\t' || msg.wParam == L'\r' || msg.wParam == L'\n' || msg.wParam == 0x1B;

  const bool shift = Down(VK_SHIFT);
  const bool ctrl = Down(VK_CONTROL);
  const bool alt = Down(VK_MENU);
  switch (msg.wParam) {
    case VK_TAB: {
      if (ctrl || alt) return false;
      if (Control* next = NextTabStop(form, control, !shift)) RunGuarded([next] { FocusFromKeyboard(*next); });
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (control == nullptr || !control->ArrowsMoveFocus()) return false;
      const bool forward = msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN;
      if (Control* next = NextSibling(*control, forward)) RunGuarded([next] { FocusFromKeyboard(*next); });
      return true;
    }
    case VK_RETURN: {
      // Not the default button: Enter presses it only while it has the focus.
      auto* button = dynamic_cast<PushButton*>(control);
      if (button != nullptr && !shift && !ctrl && !alt) RunGuarded([button] { button->Click(); });
      return true;
    }
    case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

void ProcessMessage(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace forms::win32

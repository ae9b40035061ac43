// The keys of a window and of its message boxes, before a key message
// reaches its control: each message is put in the words of forms/keyboard.h,
// and what the answer says is done here (the focus moved, the button
// pressed) or by the box.
#include "forms/form.h"
#include "forms/keyboard.h"
#include "forms/message_box.h"
#include "forms/win32/message_box_keys.h"
#include "forms/win32/native.h"

namespace forms::win32 {
namespace {

bool Down(int key) { return GetKeyState(key) < 0; }

int HeldModifiers() {
  return (Down(VK_SHIFT) ? kShiftKey : 0) | (Down(VK_CONTROL) ? kCtrlKey : 0) | (Down(VK_MENU) ? kAltKey : 0) |
         (Down(VK_LWIN) || Down(VK_RWIN) ? kMetaKey : 0);
}

Key KeyOfVirtualKey(WPARAM key) {
  switch (key) {
    case VK_TAB:
      return Key::kTab;
    case VK_RETURN:
      return Key::kEnter;
    case VK_ESCAPE:
      return Key::kEscape;
    case VK_SPACE:
      return Key::kSpace;
    case VK_LEFT:
      return Key::kLeft;
    case VK_RIGHT:
      return Key::kRight;
    case VK_UP:
      return Key::kUp;
    case VK_DOWN:
      return Key::kDown;
    case VK_F4:
      return Key::kF4;
    default:
      return Key::kOther;
  }
}

Key KeyOfCharacter(WPARAM character) {
  switch (character) {
    case L'\t':
      return Key::kTab;
    case L'\r':
    case L'\n':
      return Key::kEnter;
    case 0x1B:
      return Key::kEscape;
    case L' ':
      return Key::kSpace;
    default:
      return Key::kOther;
  }
}

}  // namespace

bool StrokeOf(const MSG& msg, KeyStroke& stroke, bool& character) {
  character = false;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      stroke = KeyStroke{KeyOfVirtualKey(msg.wParam), HeldModifiers(), true};
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      stroke = KeyStroke{KeyOfVirtualKey(msg.wParam), HeldModifiers(), false};
      return true;
    case WM_CHAR:
      // The character a key down made: taken with its key where the key is
      // taken unmodified (a field would beep at a tab or a carriage return).
      character = true;
      stroke = KeyStroke{KeyOfCharacter(msg.wParam), 0, true};
      return true;
    default:
      return false;
  }
}

bool PreTranslate(const MSG& msg) {
  KeyStroke stroke;
  bool character = false;
  if (!StrokeOf(msg, stroke, character)) return false;
  if (MessageBoxKey(msg)) return true;
  NativeControl* native = NativeControl::FromHwnd(msg.hwnd);
  if (native == nullptr || native->form == nullptr) return false;
  Form& form = *native->form;
  // Key messages go to the focused window: the control that hears the key
  // has the focus (nullptr: the window itself).
  Control* control = native->GetControl();
  const KeyAction action = DecideKey(WindowKeyContext(control, control), stroke);
  if (action == KeyAction::kNative) return false;
  if (!character) RunGuarded([&form, control, action] { Act(form, control, action); });
  return true;
}

void ProcessMessage(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace forms::win32

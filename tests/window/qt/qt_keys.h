// The keys of the window cases as Qt names them.
#pragma once

#include <Qt>

#include "window_cases.h"

namespace qt_keys {

// A key of the table as Qt names it, with its modifiers; the keypad's Enter
// carries the keypad modifier, as the keyboard sends it.
struct QtKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
inline QtKey ToQt(const window_cases::KeyPress& press) {
  using window_cases::Key;
  Qt::KeyboardModifiers modifiers;
  if (press.modifiers & window_cases::kShift) modifiers |= Qt::ShiftModifier;
  if (press.modifiers & window_cases::kCtrl) modifiers |= Qt::ControlModifier;
  if (press.modifiers & window_cases::kAlt) modifiers |= Qt::AltModifier;
  switch (press.key) {
    case Key::kEnter: return {Qt::Key_Return, modifiers};
    case Key::kKeypadEnter: return {Qt::Key_Enter, modifiers | Qt::KeypadModifier};
    case Key::kEscape: return {Qt::Key_Escape, modifiers};
    case Key::kSpace: return {Qt::Key_Space, modifiers};
    // Qt names Tab with Shift held Backtab, as the keyboard sends it.
    case Key::kTab:
      return {modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers};
    case Key::kF4: return {Qt::Key_F4, modifiers};
    case Key::kLetterA: return {Qt::Key_A, modifiers};
    case Key::kLeft: return {Qt::Key_Left, modifiers};
    case Key::kRight: return {Qt::Key_Right, modifiers};
    case Key::kUp: return {Qt::Key_Up, modifiers};
    case Key::kDown: return {Qt::Key_Down, modifiers};
    case Key::kHome: return {Qt::Key_Home, modifiers};
    case Key::kEnd: return {Qt::Key_End, modifiers};
  }
  return {Qt::Key_unknown, modifiers};
}

}  // namespace qt_keys

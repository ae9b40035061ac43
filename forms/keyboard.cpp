// The decision table of forms/keyboard.h: plain data in, an answer out, no
// control touched, so that the page's build can write it out too.
#include "forms/keyboard.h"

namespace forms {
namespace {

bool Has(int modifiers, int any_of) { return (modifiers & any_of) != 0; }

// The keys of an open message box, heard by its button.
KeyAction DecideInBox(const KeyStroke& stroke) {
  switch (stroke.key) {
    case Key::kEnter:
    case Key::kEscape:
      if (Has(stroke.modifiers, kAltKey)) return KeyAction::kNative;
      return stroke.down ? KeyAction::kCloseBox : KeyAction::kSwallow;
    case Key::kSpace:
      if (Has(stroke.modifiers, kAltKey)) return KeyAction::kNative;
      return stroke.down ? KeyAction::kSwallow : KeyAction::kCloseBox;
    case Key::kF4:
      if (stroke.modifiers != kAltKey) return KeyAction::kNative;
      return stroke.down ? KeyAction::kCloseBox : KeyAction::kSwallow;
    case Key::kTab:
    case Key::kLeft:
    case Key::kRight:
    case Key::kUp:
    case Key::kDown:
      return KeyAction::kSwallow;
    case Key::kOther:
      return KeyAction::kNative;
  }
  return KeyAction::kNative;
}

bool ArrowsMoveFocus(KeyTarget target) {
  return target == KeyTarget::kRadioButton || target == KeyTarget::kPushButton || target == KeyTarget::kGroupBox ||
         target == KeyTarget::kPanel;
}

// The window's keys, heard by the focused control (or by the window where no
// control has the focus).
KeyAction DecideInWindow(KeyTarget focused, const KeyStroke& stroke) {
  const int modifiers = stroke.modifiers;
  switch (stroke.key) {
    case Key::kTab:
      if (Has(modifiers, kCtrlKey | kAltKey | kMetaKey)) return KeyAction::kNative;
      if (!stroke.down) return KeyAction::kSwallow;
      return Has(modifiers, kShiftKey) ? KeyAction::kTabBack : KeyAction::kTabForward;
    case Key::kLeft:
    case Key::kRight:
    case Key::kUp:
    case Key::kDown:
      if (Has(modifiers, kAltKey) || !ArrowsMoveFocus(focused)) return KeyAction::kNative;
      if (!stroke.down) return KeyAction::kSwallow;
      return stroke.key == Key::kRight || stroke.key == Key::kDown ? KeyAction::kArrowForward : KeyAction::kArrowBack;
    case Key::kEnter:
      if (focused == KeyTarget::kPushButton && stroke.down && modifiers == 0) return KeyAction::kPress;
      return KeyAction::kSwallow;
    case Key::kEscape:
      return KeyAction::kSwallow;
    case Key::kSpace:
      if (focused == KeyTarget::kField || focused == KeyTarget::kNoControl || Has(modifiers, kAltKey))
        return KeyAction::kNative;
      if (!stroke.down && !Has(modifiers, kCtrlKey | kMetaKey)) {
        if (focused == KeyTarget::kRadioButton) return KeyAction::kCheck;
        if (focused == KeyTarget::kPushButton && modifiers == 0) return KeyAction::kPress;
      }
      return KeyAction::kSwallow;
    case Key::kF4:
    case Key::kOther:
      return KeyAction::kNative;
  }
  return KeyAction::kNative;
}

}  // namespace

KeyAction DecideKey(const KeyContext& context, const KeyStroke& stroke) {
  if (context.in_box) return DecideInBox(stroke);
  // The window beneath an open box takes no input; on every toolkit the box
  // keeps the keys, so this is the rule for a key that slips past it.
  if (context.box_open) return KeyAction::kSwallow;
  if (!context.heard_by_focused) return KeyAction::kNative;
  return DecideInWindow(context.focused, stroke);
}

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::kOther:
      return "another key";
    case Key::kTab:
      return "Tab";
    case Key::kEnter:
      return "Enter";
    case Key::kEscape:
      return "Esc";
    case Key::kSpace:
      return "Space";
    case Key::kLeft:
      return "Left";
    case Key::kRight:
      return "Right";
    case Key::kUp:
      return "Up";
    case Key::kDown:
      return "Down";
    case Key::kF4:
      return "F4";
  }
  return "?";
}

std::string_view KeyTargetName(KeyTarget target) {
  switch (target) {
    case KeyTarget::kNoControl:
      return "no control";
    case KeyTarget::kField:
      return "field";
    case KeyTarget::kRadioButton:
      return "radio button";
    case KeyTarget::kPushButton:
      return "push button";
    case KeyTarget::kGroupBox:
      return "group box";
    case KeyTarget::kPanel:
      return "panel";
    case KeyTarget::kLabel:
      return "label";
  }
  return "?";
}

}  // namespace forms

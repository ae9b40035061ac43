/*
 * Turns a key stroke on the focused control into an action and carries that action out.
 * KeyActionFor only decides: it tells kinds of control apart by dynamic_cast and changes nothing,
 * so the caller learns whether the key is taken before anything happens. Act then moves the focus,
 * clicks or checks. No state is kept between the two calls, nor between the down and up halves of
 * a stroke.
 */
#include "forms/web/keyboard.h"

#include "forms/field.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/tab_order.h"

namespace forms::web {
namespace {

// The window's client area: the container at the top of the control's
// parents.
const Container& RootOf(const Control& control) {
  const Container* container = &control.Parent();
  while (Control* box = const_cast<Container*>(container)->AsControl()) container = &box->Parent();
  return *container;
}

}  // namespace

KeyAction KeyActionFor(const Control& focused, Key key, int modifiers, bool down) {
  const bool plain = (modifiers & (kShift | kCtrl | kAlt | kMeta)) == 0;
  switch (key) {
    case Key::kTab:
      if ((modifiers & (kCtrl | kAlt | kMeta)) != 0) return KeyAction::kNone;
      if (!down) return KeyAction::kSwallow;
      return (modifiers & kShift) != 0 ? KeyAction::kTabBack : KeyAction::kTabForward;
    case Key::kLeft:
    case Key::kRight:
    case Key::kUp:
    case Key::kDown:
      if ((modifiers & kAlt) != 0 || !focused.ArrowsMoveFocus()) return KeyAction::kNone;
      if (!down) return KeyAction::kSwallow;
      return key == Key::kRight || key == Key::kDown ? KeyAction::kArrowForward : KeyAction::kArrowBack;
    case Key::kEnter:
      if (dynamic_cast<const PushButton*>(&focused) == nullptr) return KeyAction::kNone;
      return down && plain ? KeyAction::kPress : KeyAction::kSwallow;
    case Key::kSpace:
      if (dynamic_cast<const Field*>(&focused) != nullptr) return KeyAction::kNone;
      if (!down && (modifiers & (kCtrl | kAlt | kMeta)) == 0) {
        // Shift is let through here but not for a push button: Shift+Space coming up gives kCheck
        // on a radio button and kSwallow on a push button.
        if (dynamic_cast<const RadioButton*>(&focused) != nullptr) return KeyAction::kCheck;
        if (dynamic_cast<const PushButton*>(&focused) != nullptr && plain) return KeyAction::kPress;
      }
      return KeyAction::kSwallow;
    case Key::kEscape:
    case Key::kNone:
      return KeyAction::kNone;
  }
  return KeyAction::kNone;
}

void Act(Control& focused, KeyAction action) {
  switch (action) {
    case KeyAction::kTabForward:
    case KeyAction::kTabBack:
      // A null from the search leaves the focus where it is.
      if (Control* next = NextTabStop(RootOf(focused), &focused, action == KeyAction::kTabForward)) next->SetFocus();
      break;
    case KeyAction::kArrowForward:
    case KeyAction::kArrowBack:
      if (Control* next = NextSibling(focused, action == KeyAction::kArrowForward)) next->SetFocus();
      break;
    case KeyAction::kPress:
      if (auto* button = dynamic_cast<PushButton*>(&focused)) button->Click();
      break;
    case KeyAction::kCheck:
      if (auto* radio = dynamic_cast<RadioButton*>(&focused)) radio->Check();
      break;
    case KeyAction::kNone:
    case KeyAction::kSwallow:
      break;
  }
}

}  // namespace forms::web

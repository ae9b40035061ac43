// The answers of forms/keyboard.h carried out on the window's controls.
#include "forms/application.h"
#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/keyboard.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/tab_order.h"

namespace forms {
namespace {

// The window's client area: the container at the top of `container`'s
// parents.
const Container& TopOf(const Container& container) {
  // A container that is itself a control, such as a group box, hands itself back through
  // AsControl, and the walk moves on to its parent; the first that yields nullptr is the top.
  const Container* top = &container;
  while (Control* box = const_cast<Container*>(top)->AsControl()) top = &box->Parent();
  return *top;
}

}  // namespace

KeyTarget KeyTargetOf(const Control* control) {
  if (control == nullptr) return KeyTarget::kNoControl;
  if (dynamic_cast<const Field*>(control) != nullptr) return KeyTarget::kField;
  if (dynamic_cast<const RadioButton*>(control) != nullptr) return KeyTarget::kRadioButton;
  if (dynamic_cast<const PushButton*>(control) != nullptr) return KeyTarget::kPushButton;
  if (dynamic_cast<const GroupBox*>(control) != nullptr) return KeyTarget::kGroupBox;
  if (dynamic_cast<const Panel*>(control) != nullptr) return KeyTarget::kPanel;
  // The fallback for every control that passed none of the casts, so a new kind of control is
  // treated as a label until it gets its own test above.
  return KeyTarget::kLabel;
}

KeyContext WindowKeyContext(const Control* hearer, const Control* focused) {
  const Application* app = Application::Instance();
  KeyContext context;
  context.focused = KeyTargetOf(focused);
  // Also true when both are nullptr: a key heard by the window itself while no control has the
  // focus still reaches the window's rules, so Tab works there.
  context.heard_by_focused = hearer == focused;
  context.box_open = app != nullptr && app->AnyBoxOpen();
  return context;
}

void Act(const Container& within, Control* focused, KeyAction action) {
  switch (action) {
    case KeyAction::kTabForward:
    case KeyAction::kTabBack: {
      // From a radio button in a group box the climb starts at the box and ends at the client
      // area, so Tab can leave the box.
      const Container& window = TopOf(focused != nullptr ? focused->Parent() : within);
      if (Control* next = NextTabStop(window, focused, action == KeyAction::kTabForward)) next->SetFocus();
      break;
    }
    case KeyAction::kArrowForward:
    case KeyAction::kArrowBack:
      // NextSibling takes a reference, so a missing focus has to leave here.
      if (focused == nullptr) break;
      if (Control* next = NextSibling(*focused, action == KeyAction::kArrowForward)) next->SetFocus();
      break;
    case KeyAction::kPress:
      // The cast gives nullptr for no focus as well as for another kind of control.
      if (auto* button = dynamic_cast<PushButton*>(focused)) button->Click();
      break;
    case KeyAction::kCheck:
      if (auto* radio = dynamic_cast<RadioButton*>(focused)) radio->Check();
      break;
    case KeyAction::kNative:
    case KeyAction::kSwallow:
    case KeyAction::kCloseBox:
      break;
  }
}

void EnteredFromKeyboard(Control& control) {
  if (auto* field = dynamic_cast<Field*>(&control)) {
    field->SelectAll();
  } else if (auto* radio = dynamic_cast<RadioButton*>(&control)) {
    radio->Check();
  }
}

}  // namespace forms

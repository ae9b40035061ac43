/*
 * Derives what assistive technology is told about a control from the control's current state,
 * keeping nothing between calls. The concrete type, found by dynamic_cast, decides the role and
 * whether the shown text counts as name or value. The rule for labels is shared by the facts and
 * the change notice, so both agree on which property a new text alters. Child order is worked out
 * separately, from tab order.
 */
#include "forms/accessible.h"

#include <algorithm>

#include "forms/field.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"

namespace forms {
namespace {

// The program's name for the control where it gave one, else the text that
// the control shows.
void NameOr(AccessibleFacts& facts, const Control& control, const std::string& shown) {
  // Records where the name came from: true means that it is the control's own visible text.
  facts.name_shown = control.AccessibleName().empty();
  facts.name = facts.name_shown ? shown : control.AccessibleName();
}

// A label's text is its value where the program named it, unless each new
// text is announced: a status bar's text is what it says, its name.
bool LabelTextIsValue(const Label& label) { return !label.Announced() && !label.AccessibleName().empty(); }

}  // namespace

AccessibleFacts AccessibleFactsOf(const Control& control) {
  AccessibleFacts facts;
  // A radio button counts as focusable even while it is not a tab stop.
  facts.focusable = control.IsTabStop() || dynamic_cast<const RadioButton*>(&control) != nullptr;
  facts.focused = control.Focused();
  if (const auto* field = dynamic_cast<const Field*>(&control)) {
    facts.role = AccessibleRole::EditableText;
    // The typed text is never used as the name, so a field that the program left unnamed has an
    // empty one.
    facts.name = control.AccessibleName();
    facts.value = field->Text();
  } else if (const auto* label = dynamic_cast<const Label*>(&control)) {
    facts.read_only = true;
    // Tested first, so an announced label reports its text as its name even if the program also
    // gave it an accessible name.
    if (label->Announced()) {
      facts.role = AccessibleRole::StatusBar;
      facts.name = label->Text();
      facts.name_shown = true;
      facts.live = true;
    } else if (LabelTextIsValue(*label)) {
      facts.role = AccessibleRole::StaticText;
      facts.name = control.AccessibleName();
      facts.value = label->Text();
    } else {
      facts.role = AccessibleRole::StaticText;
      facts.name = label->Text();
      facts.name_shown = true;
    }
  } else if (const auto* radio = dynamic_cast<const RadioButton*>(&control)) {
    facts.role = AccessibleRole::RadioButton;
    NameOr(facts, control, radio->Caption());
    facts.checkable = true;
    facts.checked = radio->Checked();
    facts.action = AccessibleAction::Check;
  } else if (const auto* button = dynamic_cast<const PushButton*>(&control)) {
    facts.role = AccessibleRole::PushButton;
    NameOr(facts, control, button->Caption());
    facts.action = AccessibleAction::Press;
  } else if (const auto* box = dynamic_cast<const GroupBox*>(&control)) {
    facts.role = AccessibleRole::Grouping;
    NameOr(facts, control, box->Caption());
  } else {
    // Controls of no type tested above, such as a Panel, end up here with only the name that the
    // program gave.
    facts.role = AccessibleRole::Pane;
    facts.name = control.AccessibleName();
  }
  return facts;
}

AccessibleFacts AccessibleFactsOfWindow(std::string_view caption, bool focused) {
  AccessibleFacts facts;
  facts.role = AccessibleRole::Window;
  facts.name = caption;
  facts.name_shown = true;
  facts.focused = focused;
  return facts;
}

// Must match AccessibleFactsOf: a named result label such as Label30 changes its value, while the
// announced Label17 changes its name.
AccessibleTextChange TextChangeOf(const Control& control) {
  if (dynamic_cast<const Field*>(&control) != nullptr) return AccessibleTextChange::Value;
  if (const auto* label = dynamic_cast<const Label*>(&control); label != nullptr && LabelTextIsValue(*label))
    return AccessibleTextChange::Value;
  return AccessibleTextChange::Name;
}

// Lists controls with a tab order first, sorted by it, then the rest in container order. In the
// main window that gives GroupBox1, GroupBox2, Button1, GroupBox3 and then Label17, although
// Label17 was made first.
std::vector<Control*> AccessibleChildren(const Container& container) {
  std::vector<Control*> ordered;
  for (Control* control : container.Controls()) {
    if (control->TabOrder()) ordered.push_back(control);
  }
  // Dereferencing the tab orders is valid because the loop above admitted only controls that have
  // one. Stable sorting keeps container order where two are equal.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return *a->TabOrder() < *b->TabOrder(); });
  for (Control* control : container.Controls()) {
    if (!control->TabOrder()) ordered.push_back(control);
  }
  return ordered;
}

}  // namespace forms

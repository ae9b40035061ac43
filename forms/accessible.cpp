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

// The program's name for the control where it gave one, else the kind's.
std::string NameOr(const Control& control, const std::string& own) {
  return control.AccessibleName().empty() ? own : control.AccessibleName();
}

}  // namespace

AccessibleFacts AccessibleFactsOf(const Control& control) {
  AccessibleFacts facts;
  facts.focusable = control.IsTabStop() || dynamic_cast<const RadioButton*>(&control) != nullptr;
  facts.focused = control.Focused();
  if (const auto* field = dynamic_cast<const Field*>(&control)) {
    facts.role = AccessibleRole::EditableText;
    facts.name = control.AccessibleName();
    facts.value = field->Text();
  } else if (const auto* label = dynamic_cast<const Label*>(&control)) {
    if (label->Announced()) {
      facts.role = AccessibleRole::StatusBar;
      facts.name = label->Text();
    } else if (control.AccessibleName().empty()) {
      facts.role = AccessibleRole::StaticText;
      facts.name = label->Text();
    } else {
      facts.role = AccessibleRole::StaticText;
      facts.name = control.AccessibleName();
      facts.value = label->Text();
    }
  } else if (const auto* radio = dynamic_cast<const RadioButton*>(&control)) {
    facts.role = AccessibleRole::RadioButton;
    facts.name = NameOr(control, radio->Caption());
    facts.checkable = true;
    facts.checked = radio->Checked();
  } else if (const auto* button = dynamic_cast<const PushButton*>(&control)) {
    facts.role = AccessibleRole::PushButton;
    facts.name = NameOr(control, button->Caption());
  } else if (const auto* box = dynamic_cast<const GroupBox*>(&control)) {
    facts.role = AccessibleRole::Grouping;
    facts.name = NameOr(control, box->Caption());
  } else {
    facts.role = AccessibleRole::Pane;
    facts.name = control.AccessibleName();
  }
  return facts;
}

AccessibleFacts AccessibleFactsOfWindow(std::string_view caption) {
  AccessibleFacts facts;
  facts.role = AccessibleRole::Window;
  facts.name = caption;
  return facts;
}

std::vector<Control*> AccessibleChildren(const Container& container) {
  std::vector<Control*> ordered;
  for (Control* control : container.Controls()) {
    if (control->TabOrder()) ordered.push_back(control);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return *a->TabOrder() < *b->TabOrder(); });
  for (Control* control : container.Controls()) {
    if (!control->TabOrder()) ordered.push_back(control);
  }
  return ordered;
}

}  // namespace forms

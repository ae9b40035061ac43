// The parts of the window kinds that every toolkit shares: a control's place
// among its parent's controls, their ownership, and the order of the steps
// that check a radio button or press a push button.
#include <algorithm>

#include "forms/control.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"

namespace forms {

Control::Control(Container& parent, std::string_view name) : parent_(parent) {
  SetName(name);
  parent.controls_.push_back(this);
}

Control::~Control() {
  // Normally the container has let go of it already (DestroyControls).
  std::vector<Control*>& siblings = parent_.controls_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

Container::~Container() { DestroyControls(); }

void Container::DestroyControls() {
  while (!controls_.empty()) {
    Control* last = controls_.back();
    controls_.pop_back();
    delete last;
  }
}

void RadioButton::Check() {
  if (checked_) return;
  SetChecked(true);
  for (Control* sibling : Parent().Controls()) {
    if (auto* radio = dynamic_cast<RadioButton*>(sibling); radio != nullptr && radio != this) radio->SetChecked(false);
  }
  if (on_click_) {
    // A copy: the handler may replace itself.
    const std::function<void()> handler = on_click_;
    handler();
  }
}

void PushButton::Click() {
  if (on_click_) {
    const std::function<void()> handler = on_click_;
    handler();
  }
}

}  // namespace forms

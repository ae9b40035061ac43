// A radio button, exclusive among the radio buttons of its parent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// Checking follows one step in a fixed order (Check). A radio button is a
// tab stop exactly while it is checked. It is checked by a click (press and
// release inside its rectangle; a press first gives it the focus without
// checking it), by Space, and by receiving the focus other than from the
// mouse; a double-click counts as one click. The arrow keys move the focus
// among its parent's controls.
class RadioButton final : public Control {
 public:
  RadioButton(Container& parent, std::string_view name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  bool Checked() const { return checked_; }

  // The check step: nothing if already checked; else the button is checked
  // and becomes a tab stop, every other radio button of the same parent is
  // unchecked and stops being one, and then the click handler runs if one is
  // assigned at that moment.
  void Check();

  // The click handler; an empty function removes it.
  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

  bool IsTabStop() const override { return checked_; }

 private:
  // Marks the button and draws it so; no handler runs.
  void SetChecked(bool checked);

  std::string caption_;
  bool checked_ = false;
  std::function<void()> on_click_;
};

}  // namespace forms

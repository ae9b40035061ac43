// A push button with its caption centred.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// Never the window's default or cancel button: Enter and Escape elsewhere do
// not press it. A click, Space, or Enter while it has the focus (without
// Shift, Ctrl or Alt) presses it; a click leaves the focus on it. The arrow
// keys move the focus among its parent's controls.
class PushButton final : public Control {
 public:
  PushButton(Container& parent, std::string_view name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  // The click handler; an empty function removes it.
  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

  // Runs the click handler, as a press does.
  void Click();

  bool IsTabStop() const override { return true; }

 private:
  std::string caption_;
  std::function<void()> on_click_;
};

}  // namespace forms

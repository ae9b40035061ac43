// A push button with its caption centred.
#pragma once

#include <QPushButton>

#include <functional>

namespace forms {

// Never the window's default or cancel button: Enter and Escape elsewhere do
// not press it. While it has the focus, Space or Enter (without Shift, Ctrl
// or Alt) presses it, and the arrow keys move the focus among its parent's
// controls.
class PushButton : public QPushButton {
  Q_OBJECT

 public:
  explicit PushButton(QWidget* parent);

  // The click handler; an empty function removes it.
  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> on_click_;
};

}  // namespace forms

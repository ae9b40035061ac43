// A radio button, exclusive among the radio buttons of its parent.
#pragma once

#include <QRadioButton>

#include <functional>

namespace forms {

// Checking follows one step in a fixed order (Check). A radio button is a
// tab stop exactly while it is checked. It is checked by a click (press and
// release inside its rectangle), by Space, and by receiving the focus other
// than from the mouse; a double-click counts as one click. The arrow keys
// move the focus among its parent's controls.
class RadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit RadioButton(QWidget* parent);

  // The check step: nothing if already checked; else the button is checked
  // and becomes a tab stop, every other radio button of the same parent is
  // unchecked and stops being one, and then the click handler runs if one is
  // assigned at that moment.
  void Check();

  // Unchecks the button alone; no handler runs.
  void Uncheck();

  // The click handler; an empty function removes it.
  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

 protected:
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void()> on_click_;
};

}  // namespace forms

#include "forms/radio_button.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include "forms/keyboard.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

RadioButtonWidget::RadioButtonWidget(RadioButton& button, QWidget* parent)
    : QRadioButton(parent), StandsFor(button), button_(button) {
  setAutoExclusive(false);
  // Unchecked: no tab stop, but a click gives it the focus.
  setFocusPolicy(Qt::ClickFocus);
}

void RadioButtonWidget::nextCheckState() {
  // A click never unchecks a radio button.
  button_.Check();
}

bool RadioButtonWidget::hitButton(const QPoint& pos) const {
  // The whole rectangle answers the mouse, not only the circle and caption.
  return rect().contains(pos);
}

void RadioButtonWidget::focusInEvent(QFocusEvent* event) {
  QRadioButton::focusInEvent(event);
  // A press gives the focus first and checks only at the release inside.
  if (event->reason() != Qt::MouseFocusReason) EnteredFromKeyboard(button_);
}


void RadioButtonWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double-click neither presses nor checks.
  event->accept();
}

}  // namespace qt

RadioButton::RadioButton(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::RadioButtonWidget(*this, qt::ChildrenParentOf(parent))));
}

void RadioButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  static_cast<QRadioButton*>(Native().Widget())->setText(qt::ToQt(caption_));
}

void RadioButton::SetChecked(bool checked) {
  checked_ = checked;
  auto* widget = static_cast<QRadioButton*>(Native().Widget());
  widget->setChecked(checked);
  widget->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace forms

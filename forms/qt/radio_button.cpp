#include "forms/radio_button.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "forms/tab_order.h"

namespace forms {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
  // The group is this layer's business: Qt's own exclusivity would uncheck
  // the siblings at another moment and move the focus by other rules.
  setAutoExclusive(false);
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QAbstractButton::toggled, this,
          [this](bool checked) { setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
}

void RadioButton::Check() {
  if (isChecked()) return;
  setChecked(true);
  if (QWidget* parent = parentWidget()) {
    for (RadioButton* sibling : parent->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly)) {
      if (sibling != this) sibling->Uncheck();
    }
  }
  if (on_click_) {
    // A copy: the handler may replace itself.
    const std::function<void()> handler = on_click_;
    handler();
  }
}

void RadioButton::Uncheck() { setChecked(false); }

void RadioButton::nextCheckState() {
  // A click never unchecks a radio button.
  Check();
}

bool RadioButton::hitButton(const QPoint& pos) const {
  // The whole rectangle answers the mouse, not only the circle and caption.
  return rect().contains(pos);
}

void RadioButton::focusInEvent(QFocusEvent* event) {
  QRadioButton::focusInEvent(event);
  // A press gives the focus first and checks only at the release inside.
  if (event->reason() != Qt::MouseFocusReason) Check();
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
  if (!MoveFocusOnArrow(this, event)) QRadioButton::keyPressEvent(event);
}

void RadioButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double-click neither presses nor checks.
  event->accept();
}

}  // namespace forms

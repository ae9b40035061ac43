#include "forms/push_button.h"

#include <QKeyEvent>

#include "forms/tab_order.h"

namespace forms {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (on_click_) {
      const std::function<void()> handler = on_click_;
      handler();
    }
  });
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers chords = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (enter && (event->modifiers() & chords) == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  if (!MoveFocusOnArrow(this, event)) QPushButton::keyPressEvent(event);
}

}  // namespace forms

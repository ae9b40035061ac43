#include "forms/push_button.h"

#include <QKeyEvent>

#include "forms/qt/arrow_keys.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

PushButtonWidget::PushButtonWidget(PushButton& button, QWidget* parent) : QPushButton(parent), StandsFor(button) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [&button] { button.Click(); });
}

void PushButtonWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers chords = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (enter && (event->modifiers() & chords) == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  if (!MoveFocusOnArrow(*this, event)) QPushButton::keyPressEvent(event);
}

}  // namespace qt

PushButton::PushButton(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::PushButtonWidget(*this, qt::ChildrenParentOf(parent))));
}

void PushButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  static_cast<QPushButton*>(Native().Widget())->setText(qt::ToQt(caption_));
}

}  // namespace forms

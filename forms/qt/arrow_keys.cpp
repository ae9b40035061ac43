#include "forms/qt/arrow_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "forms/qt/door.h"
#include "forms/tab_order.h"

namespace forms::qt {
namespace {

bool IsFocusArrow(int key, Qt::KeyboardModifiers modifiers, bool& forward) {
  if (modifiers & Qt::AltModifier) return false;
  switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      forward = true;
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      forward = false;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool MoveFocusOnArrow(QWidget& widget, QKeyEvent* event) {
  // A container also receives the keys its fields leave unused (an arrow at
  // the end of a field's text); those are not its own.
  bool forward = true;
  if (!widget.hasFocus() || !IsFocusArrow(event->key(), event->modifiers(), forward)) return false;
  const Control* focused = ControlOf(&widget);
  if (focused == nullptr || !focused->ArrowsMoveFocus()) return false;
  if (const Control* next = NextSibling(*focused, forward)) WidgetOf(*next)->setFocus(Qt::OtherFocusReason);
  event->accept();
  return true;
}

}  // namespace forms::qt

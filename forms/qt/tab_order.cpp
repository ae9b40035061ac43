#include "forms/tab_order.h"

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace forms {
namespace {

constexpr char kTabOrderProperty[] = "formsTabOrder";

void AppendCycle(const QWidget* parent, QList<QWidget*>& out) {
  for (QWidget* control : TabList(parent)) {
    out.append(control);
    AppendCycle(control, out);
  }
}

}  // namespace

void SetTabOrder(QWidget* control, int order) { control->setProperty(kTabOrderProperty, order); }

int TabOrderOf(const QWidget* control) {
  const QVariant order = control->property(kTabOrderProperty);
  return order.isValid() ? order.toInt() : -1;
}

QList<QWidget*> TabList(const QWidget* parent) {
  QList<QWidget*> controls;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow() && TabOrderOf(widget) >= 0) controls.append(widget);
  }
  // Stable: controls of equal place keep the order of the child list, which
  // is the order in which they were made (only labels are ever restacked).
  std::stable_sort(controls.begin(), controls.end(),
                   [](const QWidget* a, const QWidget* b) { return TabOrderOf(a) < TabOrderOf(b); });
  return controls;
}

QList<QWidget*> TabCycle(const QWidget* root) {
  QList<QWidget*> cycle;
  AppendCycle(root, cycle);
  return cycle;
}

bool CanFocus(const QWidget* control) { return control->isVisible() && control->isEnabled(); }

bool IsTabStop(const QWidget* control) {
  return CanFocus(control) && (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void MoveFocusAmongSiblings(QWidget* focused, bool forward) {
  const QWidget* parent = focused->parentWidget();
  if (parent == nullptr) return;
  const QList<QWidget*> siblings = TabList(parent);
  const qsizetype count = siblings.size();
  const qsizetype start = siblings.indexOf(focused);
  if (start < 0) return;
  for (qsizetype step = 1; step <= count; ++step) {
    QWidget* candidate = siblings[(start + (forward ? step : count - step)) % count];
    if (CanFocus(candidate)) {
      candidate->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

bool IsFocusArrow(int key, Qt::KeyboardModifiers modifiers, bool* forward) {
  if (modifiers & Qt::AltModifier) return false;
  switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      *forward = true;
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      *forward = false;
      return true;
    default:
      return false;
  }
}

bool MoveFocusOnArrow(QWidget* focused, QKeyEvent* event) {
  // A container also receives the keys its fields leave unused (an arrow at
  // the end of a field's text); those are not its own.
  bool forward = true;
  if (!focused->hasFocus() || !IsFocusArrow(event->key(), event->modifiers(), &forward)) return false;
  MoveFocusAmongSiblings(focused, forward);
  event->accept();
  return true;
}

}  // namespace forms

#include "forms/qt/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "forms/keyboard.h"
#include "forms/qt/door.h"
#include "forms/qt/message_box.h"

namespace forms::qt {
namespace {

Key KeyOf(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return Key::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::kEnter;
    case Qt::Key_Escape:
      return Key::kEscape;
    case Qt::Key_Space:
      return Key::kSpace;
    case Qt::Key_Left:
      return Key::kLeft;
    case Qt::Key_Right:
      return Key::kRight;
    case Qt::Key_Up:
      return Key::kUp;
    case Qt::Key_Down:
      return Key::kDown;
    case Qt::Key_F4:
      return Key::kF4;
    default:
      return Key::kOther;
  }
}

KeyStroke StrokeOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  int modifiers = (held & Qt::ShiftModifier ? kShiftKey : 0) | (held & Qt::ControlModifier ? kCtrlKey : 0) |
                  (held & Qt::AltModifier ? kAltKey : 0) | (held & Qt::MetaModifier ? kMetaKey : 0);
  // Shift+Tab arrives as Backtab, with or without Shift among the modifiers.
  if (event.key() == Qt::Key_Backtab) modifiers |= kShiftKey;
  return KeyStroke{KeyOf(event.key()), modifiers, event.type() == QEvent::KeyPress};
}

class KeyFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key_event = static_cast<QKeyEvent*>(event);
    const KeyStroke stroke = StrokeOf(*key_event);
    auto* widget = static_cast<QWidget*>(watched);

    if (auto* box = qobject_cast<MessageBox*>(widget->window())) {
      KeyContext context;
      context.box_open = true;
      context.in_box = true;
      const KeyAction action = DecideKey(context, stroke);
      if (action == KeyAction::kNative) return false;
      key_event->accept();
      if (action == KeyAction::kCloseBox && !key_event->isAutoRepeat()) box->reject();
      return true;
    }

    Control* hearer = ControlOf(widget);
    if (hearer == nullptr) return false;
    // The control that has the focus in the hearer's window; a key sent to a
    // widget of a window that has no focus yet is the widget's own.
    QWidget* focus_widget = widget->window()->focusWidget();
    Control* focused = focus_widget != nullptr ? ControlOf(focus_widget) : hearer;
    const KeyAction action = DecideKey(WindowKeyContext(hearer, focused), stroke);
    if (action == KeyAction::kNative) return false;
    key_event->accept();
    // A key held down repeats as press and release; only the last release is
    // the key coming up.
    if (!(stroke.down == false && key_event->isAutoRepeat())) Act(hearer->Parent(), focused, action);
    return true;
  }
};

}  // namespace

void ListenToKeys(QWidget* widget) {
  static QPointer<KeyFilter> filter;
  if (filter == nullptr) filter = new KeyFilter(qApp);
  widget->installEventFilter(filter);
}

}  // namespace forms::qt

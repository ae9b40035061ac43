#include "forms/qt/accessible_controls.h"

#include <QAccessibleWidget>
#include <QPushButton>

#include "forms/accessible.h"
#include "forms/label.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms::qt {
namespace {

QAccessible::Role QtRoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Window:
      return QAccessible::Window;
    case AccessibleRole::EditableText:
      return QAccessible::EditableText;
    case AccessibleRole::StaticText:
      return QAccessible::StaticText;
    case AccessibleRole::StatusBar:
      return QAccessible::StatusBar;
    case AccessibleRole::RadioButton:
      return QAccessible::RadioButton;
    case AccessibleRole::PushButton:
      return QAccessible::Button;
    case AccessibleRole::Grouping:
      return QAccessible::Grouping;
    case AccessibleRole::Pane:
      return QAccessible::Pane;
  }
  return QAccessible::Pane;
}

// A control of the layer, as its facts say, read anew at each question. A
// reader's press is a click: it presses a push button and checks a radio
// button, which Qt would otherwise announce as a check box, its own
// exclusivity being off.
class AccessibleControl : public QAccessibleWidget {
 public:
  explicit AccessibleControl(QWidget* widget) : QAccessibleWidget(widget) {
    if (qobject_cast<QRadioButton*>(widget) != nullptr) addControllingSignal(QStringLiteral("toggled(bool)"));
    if (qobject_cast<QPushButton*>(widget) != nullptr) addControllingSignal(QStringLiteral("clicked()"));
  }

  QAccessible::Role role() const override { return QtRoleOf(Facts().role); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return ToQt(Facts().name);
      case QAccessible::Value:
        return ToQt(Facts().value.value_or(std::string()));
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    const AccessibleFacts facts = Facts();
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = facts.focusable;
    s.focused = facts.focused;
    s.readOnly = facts.read_only;
    s.checkable = facts.checkable;
    s.checked = facts.checked;
    // How Qt draws a push button now: held down, the window's default.
    if (const auto* push = qobject_cast<const QPushButton*>(widget())) {
      s.pressed = push->isDown();
      s.defaultButton = push->isDefault();
    }
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (Facts().action != AccessibleAction::None) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    auto* button = qobject_cast<QAbstractButton*>(widget());
    if (action == pressAction() && button != nullptr && Facts().action != AccessibleAction::None) {
      button->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 protected:
  // A reader may ask after the widget has gone: it is told nothing then.
  AccessibleFacts Facts() const {
    const auto* stands_for = dynamic_cast<const StandsFor*>(widget());
    return stands_for != nullptr ? AccessibleFactsOf(stands_for->Owner()) : AccessibleFacts{};
  }
};

// A label's text is read through the text interface as well, as a reader
// reads any text on screen: read-only, with no caret and no selection.
class AccessibleLabel : public AccessibleControl, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(LabelWidget* label) : AccessibleControl(label) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return AccessibleControl::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override { return AccessibleControl::text(t); }
  QString text(int start, int end) const override { return label()->ShownText().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(label()->ShownText().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  const LabelWidget* label() const { return static_cast<const LabelWidget*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(LabelWidget::staticMetaObject.className()))
    return new AccessibleLabel(static_cast<LabelWidget*>(object));
  if (class_name == QLatin1String(GroupBoxWidget::staticMetaObject.className()) ||
      class_name == QLatin1String(PanelWidget::staticMetaObject.className()) ||
      class_name == QLatin1String(RadioButtonWidget::staticMetaObject.className()) ||
      class_name == QLatin1String(PushButtonWidget::staticMetaObject.className()))
    return new AccessibleControl(static_cast<QWidget*>(object));
  // The main window is a window (a frame to a screen reader), not the
  // scroll area that carries its client area; it is the layer's only
  // top-level scroll area.
  if (class_name == QLatin1String("QScrollArea") && static_cast<QWidget*>(object)->isWindow())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QtRoleOf(AccessibleRole::Window));
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(&MakeAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace forms::qt

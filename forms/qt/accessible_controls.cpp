#include "forms/qt/accessible_controls.h"

#include <QAccessibleWidget>

#include "forms/accessible.h"
#include "forms/label.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms::qt {
namespace {

// A label is a static text whose text a screen reader reads through the text
// interface, as it reads any text on screen: a result label is named by its
// row (its accessible name) and reads its number, a label without a name of
// its own is named by its text. An announced label is a status bar.
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(LabelWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::Role role() const override {
    return label()->Owner().Announced() ? QAccessible::StatusBar : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return ToQt(AccessibleFactsOf(label()->Owner()).name);
      case QAccessible::Value:
        return ToQt(AccessibleFactsOf(label()->Owner()).value.value_or(std::string()));
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    s.readOnly = true;
    return s;
  }

  // The text interface: the label's text, read-only, with no caret and no
  // selection.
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

class AccessibleGroupBox : public QAccessibleWidget {
 public:
  explicit AccessibleGroupBox(GroupBoxWidget* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const auto* box = static_cast<const GroupBoxWidget*>(widget());
      return box->accessibleName().isEmpty() ? box->ShownCaption() : box->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
};

// A radio button of the layer: Qt would announce one that is not
// auto-exclusive as a check box. Pressing it is a click, which checks it.
class AccessibleRadioButton : public QAccessibleWidget {
 public:
  explicit AccessibleRadioButton(RadioButtonWidget* button) : QAccessibleWidget(button, QAccessible::RadioButton) {
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return button()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) button()->click();
  }

 private:
  RadioButtonWidget* button() const { return static_cast<RadioButtonWidget*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(LabelWidget::staticMetaObject.className()))
    return new AccessibleLabel(static_cast<LabelWidget*>(object));
  if (class_name == QLatin1String(GroupBoxWidget::staticMetaObject.className()))
    return new AccessibleGroupBox(static_cast<GroupBoxWidget*>(object));
  if (class_name == QLatin1String(PanelWidget::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  if (class_name == QLatin1String(RadioButtonWidget::staticMetaObject.className()))
    return new AccessibleRadioButton(static_cast<RadioButtonWidget*>(object));
  // The main window is a window (a frame to a screen reader), not the
  // scroll area that carries its client area; it is the layer's only
  // top-level scroll area.
  if (class_name == QLatin1String("QScrollArea") && static_cast<QWidget*>(object)->isWindow())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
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

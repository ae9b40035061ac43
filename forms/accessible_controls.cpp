#include "forms/accessible_controls.h"

#include <QAccessibleWidget>

#include "forms/form.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/radio_button.h"

namespace forms {
namespace {

// A label is a static text whose text a screen reader reads through the text
// interface, as it reads any text on screen: a result label is named by its
// row (its accessible name) and reads its number, a label without a name of
// its own is named by its text. An announced label is a status bar.
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::Role role() const override {
    return label()->Announced() ? QAccessible::StatusBar : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const QString caption = label()->accessibleName();
    switch (t) {
      case QAccessible::Name:
        return caption.isEmpty() ? label()->Text() : caption;
      case QAccessible::Value:
        return caption.isEmpty() ? QString() : label()->Text();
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
  QString text(int start, int end) const override { return label()->Text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(label()->Text().size()); }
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
  const Label* label() const { return static_cast<const Label*>(widget()); }
};

class AccessibleGroupBox : public QAccessibleWidget {
 public:
  explicit AccessibleGroupBox(GroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const auto* box = static_cast<const GroupBox*>(widget());
      return box->accessibleName().isEmpty() ? box->Caption() : box->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
};

// A radio button of the layer: Qt would announce a non-auto-exclusive one as
// a check box. Pressing it is a click, which checks it.
class AccessibleRadioButton : public QAccessibleWidget {
 public:
  explicit AccessibleRadioButton(RadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {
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
  RadioButton* button() const { return static_cast<RadioButton*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(Label::staticMetaObject.className()))
    return new AccessibleLabel(static_cast<Label*>(object));
  if (class_name == QLatin1String(GroupBox::staticMetaObject.className()))
    return new AccessibleGroupBox(static_cast<GroupBox*>(object));
  if (class_name == QLatin1String(Panel::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  if (class_name == QLatin1String(RadioButton::staticMetaObject.className()))
    return new AccessibleRadioButton(static_cast<RadioButton*>(object));
  // The main window is a window (a frame to a screen reader), not the
  // scroll area that carries its client area.
  if (class_name == QLatin1String(Form::staticMetaObject.className()))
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

}  // namespace forms

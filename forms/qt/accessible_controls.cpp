#include "forms/accessible_controls.h"

#include <QAccessibleWidget>

#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"

namespace forms {
namespace {

class AccessibleLabel : public QAccessibleWidget {
 public:
  explicit AccessibleLabel(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QAccessible::Role role() const override {
    return static_cast<const Label*>(widget())->Announced() ? QAccessible::StatusBar : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const Label*>(widget());
    const QString caption = label->accessibleName();
    switch (t) {
      case QAccessible::Name:
        return caption.isEmpty() ? label->Text() : caption;
      case QAccessible::Value:
        return caption.isEmpty() ? QString() : label->Text();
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

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(Label::staticMetaObject.className()))
    return new AccessibleLabel(static_cast<Label*>(object));
  if (class_name == QLatin1String(GroupBox::staticMetaObject.className()))
    return new AccessibleGroupBox(static_cast<GroupBox*>(object));
  if (class_name == QLatin1String(Panel::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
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

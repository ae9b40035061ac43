#include "forms/qt/accessible_controls.h"

#include <QAccessibleWidget>

#include "forms/label.h"
#include "forms/qt/widgets.h"

namespace forms::qt {
namespace {

class AccessibleLabel : public QAccessibleWidget {
 public:
  explicit AccessibleLabel(LabelWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QAccessible::Role role() const override {
    return static_cast<const LabelWidget*>(widget())->Owner().Announced() ? QAccessible::StatusBar
                                                                          : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const LabelWidget*>(widget());
    const QString caption = label->accessibleName();
    switch (t) {
      case QAccessible::Name:
        return caption.isEmpty() ? label->ShownText() : caption;
      case QAccessible::Value:
        return caption.isEmpty() ? QString() : label->ShownText();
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
  explicit AccessibleGroupBox(GroupBoxWidget* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const auto* box = static_cast<const GroupBoxWidget*>(widget());
      return box->accessibleName().isEmpty() ? box->ShownCaption() : box->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(LabelWidget::staticMetaObject.className()))
    return new AccessibleLabel(static_cast<LabelWidget*>(object));
  if (class_name == QLatin1String(GroupBoxWidget::staticMetaObject.className()))
    return new AccessibleGroupBox(static_cast<GroupBoxWidget*>(object));
  if (class_name == QLatin1String(PanelWidget::staticMetaObject.className()))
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

}  // namespace forms::qt

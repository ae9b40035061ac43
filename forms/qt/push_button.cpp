/*
 * Stands a Qt push button behind the control, passing the widget's clicks to the control and the
 * control's caption to the widget.
 */
#include "forms/push_button.h"


#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

PushButtonWidget::PushButtonWidget(PushButton& button, QWidget* parent) : QPushButton(parent), StandsFor(button) {
  // Inside a QDialog, Qt makes buttons auto-default, and Enter would then press them.
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [&button] { button.Click(); });
}


}  // namespace qt

PushButton::PushButton(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::PushButtonWidget(*this, qt::ChildrenParentOf(parent))));
}

void PushButton::SetCaption(std::string_view caption) {
  // The control keeps the UTF-8 text; the widget gets a converted copy.
  caption_ = caption;
  static_cast<QPushButton*>(Native().Widget())->setText(qt::ToQt(caption_));
}

}  // namespace forms

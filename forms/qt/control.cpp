// What every control has on Qt: its widget, named after it, with its place,
// its font and its focus (its place among its parent's controls is
// forms/controls.cpp's).
#include "forms/control.h"

#include <QApplication>
#include <QScrollArea>

#include "forms/form.h"
#include "forms/qt/dialog_font.h"
#include "forms/qt/door.h"
#include "forms/qt/keys.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"

namespace forms {

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

// Takes ownership and must run before the other methods here, which use native_ without a null
// check. The name goes to the widget at this point.
void Control::Attach(std::unique_ptr<NativeControl> native) {
  native_.reset(native.release());
  native_->Widget()->setObjectName(qt::ToQt(Name()));
  qt::ListenToKeys(native_->Widget());
}

Rect Control::Bounds() const {
  const QRect r = native_->Widget()->geometry();
  return Rect{r.x(), r.y(), r.width(), r.height()};
}

// Coordinates are relative to the parent widget, as in Bounds.
void Control::SetBounds(const Rect& bounds) {
  native_->Widget()->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void Control::SetFont(const FontChoice& font) { native_->Widget()->setFont(qt::MakeFont(font)); }

void Control::SetTabOrder(int order) { tab_order_ = order; }

void Control::SetAccessibleName(std::string_view name) {
  accessible_name_ = name;
  native_->Widget()->setAccessibleName(qt::ToQt(name));
}

bool Control::Focused() const { return native_->Widget()->hasFocus(); }

// Qt gives the focus only once the window is active, so Focused can still be false right after
// this call. The reason is not a Tab one, on which a line edit would select its whole text.
void Control::SetFocus() { native_->Widget()->setFocus(Qt::OtherFocusReason); }

namespace qt {

QWidget* ChildrenParentOf(const Container& parent) { return parent.NativeParent().ChildrenParent(); }

QWidget* WidgetOf(const Control& control) { return control.Native().Widget(); }

// The cast is unchecked: it relies on a form's own widget being a scroll area.
QScrollArea* WindowOf(const Form& form) { return static_cast<QScrollArea*>(form.Native().Widget()); }

QWidget* ClientOf(const Form& form) { return form.NativeParent().ChildrenParent(); }

// Null for a null object and for a widget that stands for no control, so callers must test the
// result.
Control* ControlOf(const QObject* object) {
  const auto* widget = dynamic_cast<const StandsFor*>(object);
  return widget != nullptr ? &widget->Owner() : nullptr;
}

}  // namespace qt
}  // namespace forms

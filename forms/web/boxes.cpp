// Group boxes and panels: elements that hold their controls' elements. A
// group box draws its etched frame where forms/control_measures.h puts it.
#include <memory>

#include "forms/control_measures.h"
#include "forms/fonts.h"
#include "forms/group_box.h"
#include "forms/panel.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {

GroupBox::GroupBox(Container& parent, std::string_view name) : Control(parent, name) {
  // Control's constructor has already run, so Name() is ready to serve as the element's id; the
  // parent's element must exist by now to hold this one.
  const int element = web::dom::Create("group-box", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

// This body runs before the Control base gives up its native control, whose destructor removes the
// element, so the inner controls go while the element around them still exists.
GroupBox::~GroupBox() { DestroyControls(); }

void GroupBox::SetCaption(std::string_view caption) {
  caption_ = caption;
  web::dom::SetText(Native().Element(), caption_);
}

Panel::Panel(Container& parent, std::string_view name) : Control(parent, name) {
  const int element = web::dom::Create("panel", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

Panel::~Panel() { DestroyControls(); }

namespace web {

// Control::SetBounds calls this after each placement. SetFont does not, so a new font reaches the
// etched frame only at the next SetBounds.
void Placed(const Control& control) {
  if (dynamic_cast<const GroupBox*>(&control) == nullptr) return;
  const Rect bounds = control.Bounds();
  const int line_height = TextHeight(EffectiveFont(control));
  const GroupBoxFrame frame = GroupBoxFrameOf(Size{bounds.width, bounds.height}, line_height);
  dom::SetEtch(control.Native().Element(), frame.dark, frame.caption_left, line_height);
}

}  // namespace web
}  // namespace forms

// What every control has in the page: its element, named by the control's
// name, with its place, its font and its focus (its place among its
// parent's controls is forms/controls.cpp's).
#include "forms/control.h"

#include <map>

#include "forms/accessible.h"
#include "forms/control_measures.h"
#include "forms/keyboard.h"
#include "forms/field.h"
#include "forms/radio_button.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {
namespace {

// The controls by their elements' handles, for the events that the page
// passes back.
std::map<int, NativeControl*>& Registry() {
  static std::map<int, NativeControl*> natives;
  return natives;
}

FontChoice g_base_font{kDialogFamily, 11};

// Where the window's own controls moved, its scroll extent follows.
void UpdateScrollExtent(const Container& client) {
  std::vector<Rect> rects;
  for (const Control* control : client.Controls()) rects.push_back(control->Bounds());
  web::dom::SetScrollExtent(ScrollExtent(rects));
}

}  // namespace

NativeControl::NativeControl(int element, Control* owner) : element_(element), owner_(owner) {
  Registry()[element_] = this;
}

NativeControl::~NativeControl() {
  Registry().erase(element_);
  web::dom::Remove(element_);
}

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void Control::Attach(std::unique_ptr<NativeControl> native) { native_.reset(native.release()); }

Rect Control::Bounds() const { return native_->bounds; }

void Control::SetBounds(const Rect& bounds) {
  native_->bounds = bounds;
  web::dom::SetRect(native_->Element(), bounds);
  web::Placed(*this);
  if (Parent().AsControl() == nullptr) UpdateScrollExtent(Parent());
}

void Control::SetFont(const FontChoice& font) {
  native_->font = font;
  web::dom::SetFont(native_->Element(), web::PageFontOf(font));
}

void Control::SetTabOrder(int order) { tab_order_ = order; }

void Control::SetAccessibleName(std::string_view name) {
  accessible_name_ = name;
  web::dom::Describe(native_->Element(), AccessibleFactsOf(*this));
}

bool Control::Focused() const { return web::dom::HasFocus(native_->Element()); }

void Control::SetFocus() {
  web::dom::Focus(native_->Element());
  EnteredFromKeyboard(*this);
}

namespace web {

Control* ControlOfElement(int element) {
  const auto found = Registry().find(element);
  return found != Registry().end() ? found->second->Owner() : nullptr;
}

int ElementOf(const Container& container) { return container.NativeParent().Element(); }

void SetBaseFont(const FontChoice& font) { g_base_font = font; }

FontChoice EffectiveFont(const Control& control) {
  if (control.Native().font) return *control.Native().font;
  for (const Container* parent = &control.Parent(); parent != nullptr;) {
    Control* box = const_cast<Container*>(parent)->AsControl();
    if (box == nullptr) break;
    if (box->Native().font) return *box->Native().font;
    parent = &box->Parent();
  }
  return g_base_font;
}

}  // namespace web
}  // namespace forms

// Radio buttons and push buttons: an element with role radio holding its
// mark and caption, and a button. Their clicks and keys come back through
// forms/web/events.cpp; the check step is forms/controls.cpp's.
#include <memory>

#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/web/dom.h"
#include "forms/web/native_control.h"

namespace forms {

RadioButton::RadioButton(Container& parent, std::string_view name) : Control(parent, name) {
  const int element = web::dom::Create("radio", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

void RadioButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  web::dom::SetText(Native().Element(), caption_);
}

void RadioButton::SetChecked(bool checked) {
  checked_ = checked;
  web::dom::SetChecked(Native().Element(), checked);
}

PushButton::PushButton(Container& parent, std::string_view name) : Control(parent, name) {
  const int element = web::dom::Create("button", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

void PushButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  web::dom::SetText(Native().Element(), caption_);
}

}  // namespace forms

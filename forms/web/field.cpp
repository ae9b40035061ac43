// A field: a text input. The page refuses an edit past the typed length
// (dom.js asks forms_web_typed_length_fits); Enter does nothing, as a lone
// input has no form to send.
#include "forms/field.h"

#include <memory>

#include "forms/control_measures.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {

Field::Field(Container& parent, std::string_view name) : Control(parent, name) {
  const int element = web::dom::Create("field", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

std::string Field::Text() const { return web::dom::Value(Native().Element()); }

void Field::SetText(std::string_view text) { web::dom::SetText(Native().Element(), std::string(text)); }

std::string Field::SelectedText() const { return web::dom::SelectedText(Native().Element()); }

void Field::SelectAll() { web::dom::SelectAll(Native().Element()); }

void Field::FitHeightToFont() {
  Rect bounds = Bounds();
  bounds.height = FieldHeight(TextHeight(web::EffectiveFont(*this)));
  SetBounds(bounds);
}

}  // namespace forms

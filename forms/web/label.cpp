// A label: a span on its parent's surface, sized to its text.
#include "forms/label.h"

#include <memory>

#include "forms/control_measures.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {

Label::Label(Container& parent, std::string_view name) : Control(parent, name) {
  const int element = web::dom::Create("label", web::ElementOf(parent), Name());
  Attach(std::make_unique<NativeControl>(element, this));
}

void Label::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  // A status text is a live region of the page: a screen reader speaks the
  // new text by itself.
  web::dom::SetText(Native().Element(), text_);
  AdjustBounds();
}

void Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  web::dom::SetAlignRight(Native().Element(), alignment == Alignment::Right);
}

void Label::SetFontColour(Colour colour) {
  font_colour_ = colour;
  web::dom::SetColour(Native().Element(), colour.red << 16 | colour.green << 8 | colour.blue);
}

void Label::AdjustBounds() {
  const Size extent = web::MeasureLine(std::string(LabelMeasuredText(text_)), web::EffectiveFont(*this));
  SetBounds(FitLabel(Bounds(), extent, alignment_));
}

}  // namespace forms

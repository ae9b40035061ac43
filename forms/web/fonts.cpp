#include "forms/web/fonts.h"

#include "forms/web/dialog_face.h"

namespace forms {
namespace web {
namespace {

// The families that stand in where the served face cannot be loaded; the
// page's style sheet sizes them to the strikes' letters.
constexpr const char* kDialogStandIn = "\"Tessavo Dialog Stand-in\", sans-serif";

}  // namespace

dom::PageFont PageFontOf(const FontChoice& font) {
  if (font.family == kDialogFamily) {
    const int ppem = DialogFacePpem(font.char_height);
    return dom::PageFont{"\"Tessavo Dialog " + std::to_string(ppem) + "\", " + kDialogStandIn, ppem,
                         DialogFaceLineHeight(font.char_height)};
  }
  return dom::PageFont{"\"" + std::string(font.family) + "\", " + kDialogStandIn, font.char_height,
                       font.char_height + font.char_height / 5};
}

Size MeasureLine(const std::string& text, const FontChoice& font) {
  if (font.family == kDialogFamily) return DialogFaceExtent(text, font.char_height);
  return dom::Measure(text, PageFontOf(font), 0);
}

}  // namespace web

int TextHeight(const FontChoice& font) {
  if (font.family == kDialogFamily) return web::DialogFaceLineHeight(font.char_height);
  return web::PageFontOf(font).line_height;
}

}  // namespace forms

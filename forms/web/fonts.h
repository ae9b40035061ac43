// Fonts in the page: the classic dialog face served with it, drawn as its
// bitmap strikes (forms/web/dialog_face.h), and a stand-in for any other
// family.
#pragma once

#include <string>

#include "forms/fonts.h"
#include "forms/geometry.h"
#include "forms/web/dom.h"

namespace forms::web {

// The page's font for a layout's font: the dialog face's strike for its
// character height, at the strike's size in CSS pixels so that each pixel
// of the strike is one CSS pixel, with a scalable stand-in behind it.
dom::PageFont PageFontOf(const FontChoice& font);

// The extent of one line of text in `font`. The dialog face is measured by
// its strikes' own advance widths, whatever face the page ends up drawing
// with, so the layout is the same everywhere; another family is measured by
// the page.
Size MeasureLine(const std::string& text, const FontChoice& font);

}  // namespace forms::web

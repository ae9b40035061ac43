// The classic dialog face in the page: which strike a character height
// draws in, and how wide a line of text comes out in it. The page draws the
// strikes as outline fonts made by pixel_font.py, one CSS pixel per pixel of
// the strike, so these measures are the page's own.
#pragma once

#include <string_view>

#include "forms/geometry.h"

namespace forms::web {

// The line height of the strike that draws a character height: 11 -> 13,
// 13 -> 16, 16 -> 20; any other height takes the strike of the nearest of
// those three, the smaller one on a tie.
int DialogFaceLineHeight(int char_height);

// The pixels per em of the strike for a character height, the CSS font-size
// in px that draws it. Equal to its line height: each strike's ascent and
// descent fill its em exactly.
int DialogFacePpem(int char_height);

// The extent of one line of UTF-8 text in the strike for a character height:
// the sum of the advance widths of its code points (no kerning: the face has
// none), and the strike's line height. A code point the strike lacks, and
// each byte of malformed UTF-8, measures as the strike's .notdef glyph (the
// hollow box a renderer draws for a glyph the face lacks: 4, 5 and 6 pixels
// wide in the 13-, 16- and 20-pixel strikes). An empty text is 0 wide and
// one line high.
forms::Size DialogFaceExtent(std::string_view utf8, int char_height);

}  // namespace forms::web

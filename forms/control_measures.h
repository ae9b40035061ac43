// The geometry that the kinds of window follow on every toolkit, as pure
// functions of what the toolkit measures: the toolkit measures text in its
// own way, these say where things go.
#pragma once

#include <vector>

#include "forms/geometry.h"
#include "forms/label.h"

namespace forms {

// A window's scroll extent: the largest right and bottom edge among the
// rectangles of its own controls, 0 by 0 without any.
Size ScrollExtent(const std::vector<Rect>& controls);

// The text that a label measures: its own, or one blank when it has none, so
// that an empty label keeps a line's height.
std::string_view LabelMeasuredText(std::string_view text);

// The rectangle of a label at `old` fitted to the extent `text` of its
// measured text: the top and the edge that the alignment anchors stay (the
// left for Left, the right for Right).
Rect FitLabel(const Rect& old, Size text, Alignment alignment);

// Where a group box draws its frame and caption: the dark line of the etched
// frame (the light one lies one pixel down and right of it) and the left
// edge of the caption.
struct GroupBoxFrame {
  // The dark frame's outer rectangle: from the top line, which runs through
  // the middle of the caption's line (line height / 2 - 1 down), to one
  // pixel inside the box's right and bottom edges.
  Rect dark;
  int caption_left;
};
GroupBoxFrame GroupBoxFrameOf(Size box, int line_height);

// A field's height for the line height of its font: the line plus 8 pixels
// of sunken border and inner margin.
int FieldHeight(int line_height);

}  // namespace forms

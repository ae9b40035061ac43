/*
 * Pure integer arithmetic on sizes the toolkit has already measured; nothing here draws or keeps
 * state.
 */
#include "forms/control_measures.h"

#include <algorithm>

namespace forms {
namespace {

constexpr int kGroupBoxCaptionLeft = 8;
constexpr int kFieldBorderAndMargin = 8;

}  // namespace

Size ScrollExtent(const std::vector<Rect>& controls) {
  Size extent;
  for (const Rect& bounds : controls) {
    extent.width = std::max(extent.width, bounds.Right());
    extent.height = std::max(extent.height, bounds.Bottom());
  }
  return extent;
}

std::string_view LabelMeasuredText(std::string_view text) { return text.empty() ? std::string_view(" ") : text; }

Rect FitLabel(const Rect& old, Size text, Alignment alignment) {
  // Right-aligned, a label at left 10 and width 50 fitted to a text 30 wide moves to left 30, so
  // its right edge stays at 60.
  const int left = alignment == Alignment::Right ? old.Right() - text.width : old.left;
  return Rect{left, old.top, text.width, text.height};
}

GroupBoxFrame GroupBoxFrameOf(Size box, int line_height) {
  const int top = line_height / 2 - 1;
  // A 100 by 50 box with line height 13 gives top 5, width 99 and height 44.
  return GroupBoxFrame{Rect{0, top, box.width - 1, box.height - 1 - top}, kGroupBoxCaptionLeft};
}

int FieldHeight(int line_height) { return line_height + kFieldBorderAndMargin; }

}  // namespace forms

// Pixels: places and sizes of controls, in whole pixels.
#pragma once

namespace forms {

// A rectangle by its near edges and its size. For a control, left and top
// count from its parent's top-left corner.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace forms

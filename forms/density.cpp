/*
 * Fits a stored layout to a screen in two stages: the base font is scaled by density and measured,
 * then the measured text height gives the ratio for everything else. All rounding goes through
 * MulDivRounded.
 */
#include "forms/density.h"

#include <cstdint>
#include <stdexcept>

namespace forms {

int MulDivRounded(int value, int numerator, int denominator) {
  if (denominator <= 0) throw std::invalid_argument("Scaling by a ratio whose denominator is not positive");
  // In 64 bits the product cannot overflow. floor(m / d + 1/2) on the
  // magnitude rounds a half away from zero.
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t magnitude = product < 0 ? -product : product;
  // Doubling keeps the half in integers: -5 * 1 / 2 has magnitude 5, (10 + 2) / 4 is 3, and the
  // result is -3.
  const std::int64_t rounded = (2 * magnitude + denominator) / (2 * std::int64_t{denominator});
  return static_cast<int>(product < 0 ? -rounded : rounded);
}

Scaling::Scaling(int new_text_height, int stored_text_height)
    : numerator_(new_text_height), denominator_(stored_text_height) {
  if (stored_text_height <= 0 || new_text_height <= 0) throw std::invalid_argument("A text height must be positive");
}

Rect Scaling::Bounds(const Rect& stored) const {
  const int left = Edge(stored.left);
  const int top = Edge(stored.top);
  // At 3/2, left 1 and width 1 give edges 2 and 3, so width 1; a neighbour starting at 2 also
  // lands on 3.
  const int right = Edge(stored.Right());
  const int bottom = Edge(stored.Bottom());
  return Rect{left, top, right - left, bottom - top};
}

FontChoice Scaling::Font(const FontChoice& stored) const { return FontChoice{stored.family, Edge(stored.char_height)}; }

DensityFit FitToDensity(const FontChoice& base_font, int layout_density, int layout_text_height,
                        int screen_density) {
  DensityFit fit{base_font, layout_text_height, Scaling()};
  // At equal densities nothing is measured and the caller's text height is returned as given.
  if (screen_density == layout_density) return fit;
  fit.base_font.char_height = MulDivRounded(base_font.char_height, screen_density, layout_density);
  // The face decides the text height: a bitmap face has only its strikes.
  fit.text_height = TextHeight(fit.base_font);
  if (fit.text_height != layout_text_height) fit.scaling = Scaling(fit.text_height, layout_text_height);
  return fit;
}

}  // namespace forms

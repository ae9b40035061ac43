// How a layout made for one density is fitted to another: the base font
// follows the density, and positions, sizes and the fonts of its own that a
// control carries follow the base font's text height.
#pragma once

#include "forms/fonts.h"
#include "forms/geometry.h"

namespace forms {

// value * numerator / denominator, rounded to the nearest integer with
// halves away from zero, as the classic desktop's MulDiv rounds. The
// denominator is positive.
int MulDivRounded(int value, int numerator, int denominator);

// The ratio by which a stored layout is scaled: the base font's text height
// at the screen's density over its text height at the layout's own density.
class Scaling {
 public:
  // The ratio 1: nothing changes.
  Scaling() = default;
  Scaling(int new_text_height, int stored_text_height);

  bool IsIdentity() const { return numerator_ == denominator_; }

  // One edge (left, top, right or bottom), rounded to the nearest pixel.
  int Edge(int edge) const { return MulDivRounded(edge, numerator_, denominator_); }

  // A rectangle given by its near edges and its size: each of its four edges
  // is scaled, and its width and height are the scaled far edges minus the
  // scaled near edges, so that controls that touch keep touching.
  Rect Bounds(const Rect& stored) const;

  // A font of a control's own: its character height scaled, rounded.
  FontChoice Font(const FontChoice& stored) const;

 private:
  int numerator_ = 1;
  int denominator_ = 1;
};

// What a layout made for `layout_density` pixels per inch, whose base font
// has the text height `layout_text_height` there, becomes on a screen of
// `screen_density`.
struct DensityFit {
  // The base font with its character height scaled by the screen's density
  // over the layout's, rounded.
  FontChoice base_font;
  // The base font's text height on this screen.
  int text_height;
  // The ratio of that text height to the layout's; the ratio 1 where the
  // two are equal, as always at the layout's own density.
  Scaling scaling;
};

DensityFit FitToDensity(const FontChoice& base_font, int layout_density, int layout_text_height,
                        int screen_density);

}  // namespace forms

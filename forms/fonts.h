// Fonts as a classic layout names them, made into Qt fonts.
#pragma once

#include <QFont>

#include <string_view>

namespace forms {

// A font as a stored layout gives it: a family and the character height in
// pixels at 96 pixels per inch, the height of the characters without the
// internal leading ("Height -11" of the classic desktop gives 11).
struct FontChoice {
  std::string_view family;
  int char_height;
};

// The family of the classic dialog face, and the scalable face of close
// metrics that stands in for it where its bitmap file is missing.
inline constexpr std::string_view kDialogFamily = "MS Sans Serif";
inline constexpr std::string_view kDialogFallbackFamily = "Nimbus Sans";

// Registers the bitmap dialog face with Qt, once per process. Returns
// whether it is available.
bool LoadDialogFont();

// Whether the bitmap dialog face was found and registered.
bool HaveBitmapDialogFont();

// The Qt font for `choice`. A bitmap face is addressed by the line height of
// one of its strikes; the dialog face's strikes are chosen by their character
// height as the classic desktop does. Not antialiased and not kerned, as the
// classic desktop draws text, so that text extents match it pixel for pixel.
QFont MakeFont(const FontChoice& choice);

}  // namespace forms

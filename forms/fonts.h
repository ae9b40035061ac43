// Fonts as a classic layout names them.
#pragma once

#include <string_view>

namespace forms {

// A font as a stored layout gives it: a family and the character height in
// pixels at 96 pixels per inch, the height of the characters without the
// internal leading ("Height -11" of the classic desktop gives 11). Regular
// weight, the desktop's window text colour.
struct FontChoice {
  std::string_view family;
  int char_height;
};

// The family of the classic dialog face.
inline constexpr std::string_view kDialogFamily = "MS Sans Serif";

// The text height of the font as the toolkit draws it: the height of the
// line that holds the digit "0", in pixels.
int TextHeight(const FontChoice& font);

}  // namespace forms

// The message box's measures at 96 pixels per inch, those of the classic
// message box: the text and icon sit inside the margins, the button below
// them. On a screen of another density they grow or shrink with it, as the
// box's text font does. Every toolkit lays its box out by them.
#pragma once

namespace forms::box_measures {

inline constexpr int kMeasuresDensity = 96;
inline constexpr int kHorzMargin = 12;
inline constexpr int kVertMargin = 8;
inline constexpr int kIconTextSpacing = 10;
inline constexpr int kTextButtonSpacing = 10;
inline constexpr int kIconSize = 32;
inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 25;

}  // namespace forms::box_measures

// Colours as the calculator names them: red, green and blue, 0 to 255 each.
#pragma once

#include <cstdint>

#include "budget/verdict_colour.h"

namespace forms {

// One colour type for the window and the batch report, which share the
// verdict's colours (budget/verdict_colour.h).
using Colour = budget::Rgb;

// The verdict's colours, whose numbers the batch report shares.
inline constexpr Colour kGreen = budget::kVerdictGreen;
inline constexpr Colour kRed = budget::kVerdictRed;

}  // namespace forms

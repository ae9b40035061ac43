// Colours as the calculator names them: red, green and blue, 0 to 255 each.
#pragma once

#include <cstdint>

#include "budget/verdict_colour.h"

namespace forms {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// The verdict's colours, whose numbers the batch report shares.
inline constexpr Colour kGreen{budget::kVerdictGreen.red, budget::kVerdictGreen.green, budget::kVerdictGreen.blue};
inline constexpr Colour kRed{budget::kVerdictRed.red, budget::kVerdictRed.green, budget::kVerdictRed.blue};

}  // namespace forms

// Colours as the calculator names them: red, green and blue, 0 to 255 each.
#pragma once

#include <cstdint>

namespace forms {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kGreen{0, 128, 0};
inline constexpr Colour kRed{255, 0, 0};

}  // namespace forms

// The verdict's two colours as red, green and blue, 0 to 255 each, written
// once: the window's verdict label and the batch report's charts and texts
// show the same green and red. Numbers only, so that any layer can take them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace budget {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kVerdictGreen{0, 128, 0};
inline constexpr Rgb kVerdictRed{255, 0, 0};

// "#rrggbb" in lower-case hexadecimal, as CSS and SVG take a colour.
constexpr std::array<char, 7> CssHex(Rgb colour) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return {'#',
          kDigits[colour.red >> 4],
          kDigits[colour.red & 15],
          kDigits[colour.green >> 4],
          kDigits[colour.green & 15],
          kDigits[colour.blue >> 4],
          kDigits[colour.blue & 15]};
}

namespace detail {
inline constexpr std::array<char, 7> kVerdictGreenHex = CssHex(kVerdictGreen);
inline constexpr std::array<char, 7> kVerdictRedHex = CssHex(kVerdictRed);
}  // namespace detail

inline constexpr std::string_view kVerdictGreenCss{detail::kVerdictGreenHex.data(), detail::kVerdictGreenHex.size()};
inline constexpr std::string_view kVerdictRedCss{detail::kVerdictRedHex.data(), detail::kVerdictRedHex.size()};

// Each channel in its place, high digit first, letters in lower case.
static_assert(std::string_view(CssHex({0xab, 0x0c, 0xf1}).data(), 7) == "#ab0cf1");

}  // namespace budget

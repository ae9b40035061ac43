#include "format_patterns.h"

#include <bit>
#include <cstdint>

#include "exact_rounding.h"

namespace budget {
namespace {

constexpr int kBias = 16383;
constexpr std::uint64_t kIntegerBit = 1ULL << 63;

std::uint64_t PowerOfTen(std::uint64_t k) {
  std::uint64_t p = 1;
  for (std::uint64_t i = 0; i < k; ++i) p *= 10;
  return p;
}

}  // namespace

FormatPatternSource::FormatPatternSource(std::uint64_t seed) : state_(seed) {}

// SplitMix64: the same sequence on every platform.
std::uint64_t FormatPatternSource::Bits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t FormatPatternSource::Below(std::uint64_t n) {
  __extension__ typedef unsigned __int128 UInt128;
  return static_cast<std::uint64_t>((UInt128{Bits()} * n) >> 64);
}

ExtendedBits FormatPatternSource::Whole(std::uint64_t n) const {
  if (n == 0) return {0, 0};
  const int shift = std::countl_zero(n);
  return {static_cast<std::uint16_t>(kBias + 63 - shift), n << shift};
}

// Every draw is sequenced (a statement of its own, or in a braced list), so
// that the values are the same whatever order a compiler evaluates operands in.
ExtendedBits FormatPatternSource::Next() {
  const std::uint16_t sign = Below(2) != 0 ? 0x8000 : 0;
  ExtendedBits b{};
  switch (Below(12)) {
    case 0:  // any pattern at all, non-canonical encodings included
      return {static_cast<std::uint16_t>(Bits()), Bits()};
    case 1:
    case 2:
    case 3:  // 1E-12 to 1E20: the exact powers and a little beyond either end
      b = {static_cast<std::uint16_t>(kBias - 40 + static_cast<int>(Below(107))), Bits() | kIntegerBit};
      break;
    case 4: {  // whole numbers of every length, and by 10^15 and 10^18
      const std::uint64_t k = Below(19);
      std::uint64_t n;
      if (Below(3) == 0) {
        n = PowerOfTen(k) + Below(21) - 10;
      } else {
        n = Bits();
        n >>= Below(64);
      }
      if (n == 0) n = 1;
      b = Whole(n);
      break;
    }
    case 5: {  // neighbours of powers of ten, a few units of the last bit away
      const int k = static_cast<int>(Below(40)) - 14;
      const ExtendedBits p = exact::NearestToScaled(1, k);
      b = {p.sign_exponent, p.significand + Below(9) - 4};
      if ((b.significand & kIntegerBit) == 0) b.significand |= kIntegerBit;
      break;
    }
    case 6: {  // short decimals as rows and balances show them: d...d,dd
      const std::uint64_t digits = 1 + Below(17);
      const std::uint64_t n = Below(PowerOfTen(digits));
      const int point = static_cast<int>(Below(digits + 4));
      b = exact::NearestToScaled(n, -point);
      break;
    }
    case 7:
    case 8: {
      // By the 16th digit: values whose 18-digit record lies a few units
      // from ddddddddddddddd500 or ddddddddddddddd499,5, where the 15 digits
      // round either way and the ties of each rounding decide.
      const std::uint64_t head = PowerOfTen(14) + Below(9 * PowerOfTen(14));
      const int exponent = static_cast<int>(Below(40)) - 14;
      b = Below(2) != 0 ? exact::NearestToScaled(head * 1000 + 500, exponent - 18)
                        : exact::NearestToScaled(head * 10000 + 4995, exponent - 19);
      b.significand += Below(17) - 8;
      if ((b.significand & kIntegerBit) == 0) b.significand |= kIntegerBit;
      break;
    }
    case 9:  // subnormal values and pseudo-denormals
      b = {0, Bits()};
      b.significand >>= Below(64);
      break;
    case 10:  // the smallest normal magnitudes, where the estimate can be high
      b = {static_cast<std::uint16_t>(1 + Below(16383 - 600)), Bits() | kIntegerBit};
      break;
    default:  // the largest magnitudes
      b = {static_cast<std::uint16_t>(kBias + 60 + Below(16383 - 61)), Bits() | kIntegerBit};
      break;
  }
  b.sign_exponent |= sign;
  return b;
}

}  // namespace budget

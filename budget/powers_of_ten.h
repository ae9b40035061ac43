// Scaling by a power of ten, the one step both number-text conversions use to
// move between a decimal exponent and a binary value.
#pragma once

#include <array>
#include <cstdint>

#include "extended.h"

namespace budget {

// v x 10^p, formed without building 10^p: v meets at most three rounded
// operations, by the fine entry 10^(|p| mod 32), then the middle entry
// 10^(32 x ((|p| div 32) mod 16)), then the coarse entry 10^(512 x (|p| div 512)),
// multiplying for a positive p and dividing for a negative one, in that
// order. p = 0 returns v unchanged; p <= -5120 gives +0 whatever v is.
// Callers keep p below +5120. Raises the flags of its operations.
inline Extended ScaleByPowerOfTen(Extended v, std::int32_t p) noexcept;

// The tables: each entry is the extended value nearest to its power of ten
// (ties to even).
inline constexpr int kFinePowerCount = 32;    // 10^0 .. 10^31
inline constexpr int kMiddlePowerCount = 15;  // 10^32 .. 10^480, step 32
inline constexpr int kCoarsePowerCount = 9;   // 10^512 .. 10^4608, step 512

namespace powers_detail {
extern const std::array<Extended, kFinePowerCount> fine;
extern const std::array<Extended, kMiddlePowerCount> middle;
extern const std::array<Extended, kCoarsePowerCount> coarse;
}  // namespace powers_detail

inline Extended FinePowerOfTen(int k) noexcept { return powers_detail::fine[k]; }            // 10^k, 0 <= k < 32
inline Extended MiddlePowerOfTen(int k) noexcept { return powers_detail::middle[k - 1]; }    // 10^(32 k), 1 <= k <= 15
inline Extended CoarsePowerOfTen(int k) noexcept { return powers_detail::coarse[k - 1]; }    // 10^(512 k), 1 <= k <= 9

// Inline, so that the value stays in the unit's registers between the
// conversions' steps.
inline Extended ScaleByPowerOfTen(Extended v, std::int32_t p) noexcept {
  using powers_detail::coarse;
  using powers_detail::fine;
  using powers_detail::middle;
  if (p == 0) return v;
  if (p <= -5120) return Extended();
  const std::uint32_t m = p < 0 ? 0u - static_cast<std::uint32_t>(p) : static_cast<std::uint32_t>(p);
  const std::uint32_t f = m % 32;
  const std::uint32_t c = m / 512;
  const std::uint32_t md = (m / 32) % 16;
  // 10^0 is multiplied in as well: the first operation always takes place,
  // so that a subnormal v is rounded exactly as the unit rounds it.
  if (p > 0) {
    v = v * fine[f];
    if (md != 0) v = v * middle[md - 1];
    if (c != 0) v = v * coarse[c - 1];
  } else {
    v = v / fine[f];
    if (md != 0) v = v / middle[md - 1];
    if (c != 0) v = v / coarse[c - 1];
  }
  return v;
}

}  // namespace budget

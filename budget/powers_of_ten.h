// Scaling by a power of ten, the one step both number-text conversions use to
// move between a decimal exponent and a binary value.
#pragma once

#include <cstdint>

#include "extended.h"

namespace budget {

// v x 10^p, formed without building 10^p: v meets at most three rounded
// operations, by the fine entry 10^(|p| mod 32), then the middle entry
// 10^(32 x ((|p| div 32) mod 16)), then the coarse entry 10^(512 x (|p| div 512)),
// multiplying for a positive p and dividing for a negative one, in that
// order. p = 0 returns v unchanged; p <= -5120 gives +0 whatever v is.
// Callers keep p below +5120. Raises the flags of its operations.
Extended ScaleByPowerOfTen(Extended v, std::int32_t p) noexcept;

// The tables, exposed for their tests: each entry is the extended value
// nearest to its power of ten (ties to even).
inline constexpr int kFinePowerCount = 32;    // 10^0 .. 10^31
inline constexpr int kMiddlePowerCount = 15;  // 10^32 .. 10^480, step 32
inline constexpr int kCoarsePowerCount = 9;   // 10^512 .. 10^4608, step 512
Extended FinePowerOfTen(int k) noexcept;      // 10^k,       0 <= k < 32
Extended MiddlePowerOfTen(int k) noexcept;    // 10^(32 k),  1 <= k <= 15
Extended CoarsePowerOfTen(int k) noexcept;    // 10^(512 k), 1 <= k <= 9

}  // namespace budget

// The two 128-bit steps of the number conversions and the software extended
// arithmetic, a full product of two 64-bit integers and a division of a
// 128-bit integer by a 64-bit one, written for targets without them.
//
// x86-64 and ARM64 multiply 64 by 64 bits in one instruction, and the
// compiler uses it for a product of two widened 64-bit integers. WebAssembly
// has neither step: the compiler calls its runtime's routines for 128 by
// 128 bits (__multi3, __udivti3), which take most of a division's time
// there. These take the operands' known sizes instead.
#pragma once

#include <cstdint>

namespace budget {

__extension__ typedef unsigned __int128 UInt128;

// a x b, exact.
constexpr UInt128 MultiplyFull(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__wasm__)
  // Four products of 32-bit halves; the middle sum cannot overflow: it is at
  // most (2^32 - 1) + 2 (2^32 - 1) < 2^34.
  const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  const std::uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFF);
  return (UInt128{high} << 64) | low;
#else
  return UInt128{a} * b;
#endif
}

struct WideQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (high x 2^64 + low) / divisor, truncated, with its remainder. Accepts only
// a divisor with bit 63 set and high < divisor, which is what makes the
// quotient fit 64 bits; the callers' operands are normalized significands,
// so both hold there. Two steps of long division by 32-bit digits, each
// estimating its digit from the divisor's upper half and correcting the
// estimate at most twice (Knuth's algorithm D, as in Hacker's Delight's
// divlu); every intermediate fits 64 bits.
constexpr WideQuotient DivideNormalized(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) noexcept {
  constexpr std::uint64_t kDigitBase = 1ULL << 32;
  const std::uint64_t d1 = divisor >> 32, d0 = divisor & 0xFFFFFFFF;
  const std::uint64_t l1 = low >> 32, l0 = low & 0xFFFFFFFF;

  // A digit of (top x 2^32 + next) / divisor, top < divisor.
  const auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d1;  // at most 2^32 + 1: d1 >= 2^31
    std::uint64_t r = top - q * d1;
    while (q >= kDigitBase || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r >= kDigitBase) break;
    }
    return q;
  };

  // The partial remainders are below the divisor, so their computation
  // modulo 2^64 gives them exactly.
  const std::uint64_t q1 = digit(high, l1);
  const std::uint64_t middle = (high << 32) + l1 - q1 * divisor;
  const std::uint64_t q0 = digit(middle, l0);
  const std::uint64_t remainder = (middle << 32) + l0 - q0 * divisor;
  return {(q1 << 32) | q0, remainder};
}

}  // namespace budget

// An 80-bit extended pattern as its two fields, and, where the C library's
// `long double` is the x87 format, that `long double`.
//
// The one place that knows the x87 memory layout: tables of constants, the
// native backend, tests and benchmarks all pass through it.
#pragma once

#include <bit>
#include <cstdint>

namespace budget {

// The sign and biased exponent, and the 64-bit significand with its explicit
// integer bit.
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#define BUDGET_X87_LONG_DOUBLE 1

namespace bits_detail {
// The significand first, then sign and exponent, then padding up to the
// type's size (16 bytes on x86-64, 12 on i386), all little-endian.
struct X87Layout {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  unsigned char padding[sizeof(long double) - 10];
};
static_assert(sizeof(X87Layout) == sizeof(long double));
}  // namespace bits_detail

// The `long double` with this pattern; exact, whatever the pattern.
inline long double LongDoubleOf(ExtendedBits b) noexcept {
  return std::bit_cast<long double>(bits_detail::X87Layout{b.significand, b.sign_exponent, {}});
}

// The pattern of a `long double`.
inline ExtendedBits BitsOfLongDouble(long double v) noexcept {
  const auto layout = std::bit_cast<bits_detail::X87Layout>(v);
  return {layout.sign_exponent, layout.significand};
}
#endif

}  // namespace budget

// An 80-bit extended pattern as its two fields, and, where the C library's
// `long double` is the x87 format, that `long double`.
//
// The one place that knows the x87 memory layout: tables of constants, the
// native backend, tests and benchmarks all pass through it.
#pragma once

#include <cstdint>
#include <cstring>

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

// The x87 `long double` holds the pattern in its first ten bytes, the
// significand first, little-endian; the rest (6 bytes on x86-64, 2 on i386)
// is padding. Both helpers copy bytes in memory: a copy of the value itself
// could pass through the unit's registers, which costs a slow store and load
// of all 80 bits each time.

// The `long double` with this pattern; exact, whatever the pattern.
inline long double LongDoubleOf(ExtendedBits b) noexcept {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &b.significand, 8);
  std::memcpy(bytes + 8, &b.sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// The pattern of a `long double`, read where it lies.
inline ExtendedBits BitsOfLongDouble(const long double& v) noexcept {
  ExtendedBits b;
  std::memcpy(&b.significand, &v, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return b;
}
#endif

}  // namespace budget

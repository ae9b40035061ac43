// Helpers shared by the core's tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "budget/decimal_mark.h"
#include "budget/extended.h"

namespace budget {

// The exact bits of an extended value, for comparisons and messages.
struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const Bits&, const Bits&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Bits& b) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", b.sign_exponent,
                  static_cast<unsigned long long>(b.significand));
    return os << text;
  }
};
inline Bits BitsOf(Extended e) { return {e.SignExponent(), e.Significand()}; }

// The extended value nearest to a decimal text written with a full stop,
// rounded correctly by glibc, to check our conversions against.
inline Bits NearestTo(const char* c_text) {
  static_assert(std::numeric_limits<long double>::digits == 64,
                "the reference conversions read glibc's x87 long double");
  long double v = std::strtold(c_text, nullptr);
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  Bits b;
  std::memcpy(&b.significand, bytes, 8);
  std::memcpy(&b.sign_exponent, bytes + 8, 2);
  return b;
}

// Sets the decimal mark for one test and puts the full stop back after it.
class ScopedDecimalMark {
 public:
  explicit ScopedDecimalMark(const char* mark) { AdoptDecimalSeparator(mark); }
  ~ScopedDecimalMark() { AdoptDecimalSeparator("."); }
  ScopedDecimalMark(const ScopedDecimalMark&) = delete;
  ScopedDecimalMark& operator=(const ScopedDecimalMark&) = delete;
};

}  // namespace budget

// Helpers shared by the core's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "budget/decimal_mark.h"
#include "budget/extended.h"
#include "exact_rounding.h"

namespace budget {

// Prints the exact bits of an extended value in messages.
inline std::ostream& operator<<(std::ostream& os, const ExtendedBits& b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.sign_exponent, static_cast<unsigned long long>(b.significand));
  return os << text;
}

// The extended value nearest to a decimal text written with a full stop,
// rounded correctly by exact arithmetic, to check our conversions against.
inline ExtendedBits NearestTo(const char* c_text) { return exact::NearestTo(c_text); }

// Names each case of a parameterised test after its tag.
struct TagName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.tag;
  }
};

// Sets the decimal mark for one test and puts the full stop back after it.
class ScopedDecimalMark {
 public:
  explicit ScopedDecimalMark(const char* mark) { AdoptDecimalSeparator(mark); }
  ~ScopedDecimalMark() { AdoptDecimalSeparator("."); }
  ScopedDecimalMark(const ScopedDecimalMark&) = delete;
  ScopedDecimalMark& operator=(const ScopedDecimalMark&) = delete;
};

}  // namespace budget

// Fuzzes FormatDecimalText over arbitrary 80-bit patterns against its steps
// written out one by one (tests/budget/format_by_steps.cpp): the conversion
// takes integer shortcuts for most values, and every text must still be the
// one the steps give.
//
// Bytes 0 to 7 are the significand, 8 and 9 the sign and exponent (little-
// endian); an odd byte 10 picks the comma as decimal mark.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "format_by_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, data, 8);
  std::memcpy(&sign_exponent, data + 8, 2);
  const char mark = size > 10 && (data[10] & 1) ? ',' : '.';
  budget::AdoptDecimalSeparator(std::string_view(&mark, 1));

  const budget::Extended v = budget::Extended::FromBits(sign_exponent, significand);
  const std::string text = budget::FormatDecimalText(v);
  const std::string steps = budget::FormatBySteps(v, mark);
  if (text.size() > budget::kMaxDecimalTextLength || text != steps) {
    std::fprintf(stderr, "%04X:%016llX written '%s', steps give '%s'\n", sign_exponent,
                 static_cast<unsigned long long>(significand), text.c_str(), steps.c_str());
    std::abort();
  }
  return 0;
}

/*
 * Writes an extended value as decimal text with at most 15 significant digits. FormatBySteps
 * settles zeros, subnormals, infinities and NaNs from the bits alone, and RecordOf reduces the
 * rest to digits and a decimal exponent. That exponent starts as an estimate from the binary one;
 * EighteenDigits takes it by reference and raises it when too low, and RecordOf lowers it when too
 * high.
 */
#include "format_by_steps.h"

#include <cstdint>
#include <string>

#include "budget/powers_of_ten.h"

namespace budget {
namespace {

// The digit record: 0.d1d2... x 10^exponent.
struct Record {
  std::string digits;
  int exponent = 0;
};

// Steps 4 to 6 for an estimated exponent: eighteen digits, or fewer when the
// estimate was too high and the first digit is 0.
std::string EighteenDigits(Extended magnitude, int& exponent) {
  Extended x = ScaleByPowerOfTen(magnitude, 18 - exponent).RoundToInteger();
  const Extended limit = Extended::FromInt(1000000000000000000);
  // Estimate too low: 10 gets exponent 1 and scales to 10^18, so one division leaves 10^17 and
  // exponent 2.
  while (x >= limit) {
    x = (x / Extended::FromInt(10)).RoundToInteger();
    ++exponent;
  }
  std::string digits = std::to_string(x.RoundToInteger().ToInt64());
  return std::string(18 - digits.size(), '0') + digits;
}

Record RecordOf(Extended magnitude, unsigned biased) {
  const int e2 = static_cast<int>(biased) - static_cast<int>(kExtendedExponentBias);
  // floor(e2 x 19728 / 65536) + 1, rounding towards minus infinity.
  const std::int64_t product = static_cast<std::int64_t>(e2) * 19728;
  int exponent = static_cast<int>(product >= 0 ? product / 65536 : -((-product + 65535) / 65536)) + 1;
  std::string d = EighteenDigits(magnitude, exponent);
  // Scaling again, rather than shifting the digits, makes the 18th digit a computed one.
  if (d[0] == '0') {
    --exponent;
    d = EighteenDigits(magnitude, exponent);
  }
  // Cut to 15 digits, half away from zero at the 16th.
  std::string digits = d.substr(0, 15);
  if (d[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') --i;
    // All 15 digits are 9: 0.99...9 becomes 0.1 with the exponent one higher.
    if (i < 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
      digits.resize(static_cast<std::size_t>(i) + 1);
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

}  // namespace

std::string FormatBySteps(Extended v, char mark) {
  const unsigned biased = v.SignExponent() & kExtendedExponentMask;
  const std::uint64_t significand = v.Significand();
  // Subnormals also end here, and the sign is dropped.
  if (biased == 0) return "0";
  if (biased == kExtendedExponentMask) {
    const bool infinity = significand == kExtendedIntegerBit || (significand & kExtendedIntegerBit) == 0;
    if (!infinity) return "NAN";
    return v.SignBit() ? "-INF" : "INF";
  }
  if ((significand & kExtendedIntegerBit) == 0) return "NAN";

  const Record r = RecordOf(v.Abs(), biased);
  const int e = r.exponent;
  const int n = static_cast<int>(r.digits.size());
  std::string text = v.SignBit() ? "-" : "";
  // The record starts at 0.d1, so 0.0001 has e = -3 and stays positional, while 10^15 has e = 16
  // and prints as E15.
  if (e > 15 || e < -3) {
    text += r.digits[0];
    if (n > 1) text += mark + r.digits.substr(1);
    text += "E" + std::to_string(e - 1);
  } else if (e > 0) {
    text += n >= e ? r.digits.substr(0, static_cast<std::size_t>(e)) : r.digits + std::string(static_cast<std::size_t>(e - n), '0');
    if (n > e) text += mark + r.digits.substr(static_cast<std::size_t>(e));
  } else {
    text += "0" + std::string(1, mark) + std::string(static_cast<std::size_t>(-e), '0') + r.digits;
  }
  return text;
}

}  // namespace budget

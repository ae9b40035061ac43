#include "decimal_text.h"

#include <cstdint>
#include <string>
#include <utility>

#include "decimal_mark.h"
#include "errors.h"
#include "powers_of_ten.h"

namespace budget {
namespace {

// ParseDecimalText stops taking exponent digits once the exponent reaches
// this, so an exponent has at most four digits and a magnitude of at most 4999.
constexpr int kExponentDigitLimit = 500;

// ScaleByPowerOfTen gives zero for a power at or below this, whatever value
// it is given: its steps end there. The value a text writes can be far from
// zero all the same (5219 zeros after the mark, then 4900 ones and E4999
// write 1.1E-221), but the parse takes the steps, so such a text parses to 0.
constexpr std::int64_t kPowerGivingZero = -5120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A refused text leaves no flag behind, above all not the overflow that may
// have refused it.
[[noreturn]] void Refuse(std::string_view text) {
  ClearFpFlags();
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  throw EConvertError(std::move(message));
}

// An overflow of the running value or of the scaling shows as an infinity:
// once infinite, multiplying by ten or a power of ten, adding a digit or
// dividing by a power of ten keeps it so, and dividing never overflows. So
// the parse needs no status flags, only this comparison, which also keeps
// the value in the unit's registers.
bool IsInfinite(Extended v) {
  static const Extended infinity = Extended::FromBits(kExtendedExponentMask, kExtendedIntegerBit);
  return v.Abs() == infinity;
}

// The running value of the mantissa: times ten, rounded, plus the digit,
// rounded, for every digit. While it stays below 10^18 every step is exact,
// so an integer holds the same value; the parse keeps to that and hands a
// longer mantissa to AccumulateInExtended.
constexpr std::int64_t kLastExactInteger = 100000000000000000;  // times ten plus a digit stays below 10^18

// The running value of a mantissa of more than 18 significant digits (its
// digits with the mark among them), and whether it overflowed on the way.
[[gnu::noinline]] Extended AccumulateInExtended(std::string_view mantissa, bool& overflowed) {
  std::int64_t integer = 0;
  std::size_t i = 0;
  for (; i < mantissa.size() && integer < kLastExactInteger; ++i) {
    if (IsDigit(mantissa[i])) integer = integer * 10 + (mantissa[i] - '0');
  }
  Extended value = Extended::FromInt(integer);
  const Extended ten = FinePowerOfTen(1);
  for (; i < mantissa.size(); ++i) {
    if (IsDigit(mantissa[i])) value = value * ten + Extended::FromInt(mantissa[i] - '0');
  }
  overflowed = IsInfinite(value);
  return value;
}

}  // namespace

Extended ParseDecimalText(std::string_view text) {
  const StandingFpSettings settings;
  const char mark = DecimalMark();
  const std::size_t end = text.size();
  std::size_t i = 0;

  // 1. Blanks, code 32 only.
  while (i < end && text[i] == ' ') ++i;

  // 2. The sign.
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // 3. The mantissa, at least one digit or the mark.
  const std::size_t mantissa_begin = i;
  std::int64_t integer = 0;
  bool long_mantissa = false;
  const auto take = [&](char digit) {
    if (integer < kLastExactInteger) {
      integer = integer * 10 + (digit - '0');
    } else {
      long_mantissa = true;
    }
  };
  std::int64_t fraction_digits = 0;
  while (i < end && IsDigit(text[i])) take(text[i++]);
  if (i < end && text[i] == mark) {
    ++i;
    while (i < end && IsDigit(text[i])) {
      take(text[i++]);
      ++fraction_digits;
    }
  }
  const std::size_t mantissa_end = i;
  if (mantissa_end == mantissa_begin) Refuse(text);

  // 4. The exponent: digits are taken while it is below 500; a digit left
  // over refuses the text at step 6.
  int exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    while (i < end && IsDigit(text[i]) && exponent < kExponentDigitLimit) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }

  // 5. and 6. Blanks, then the end.
  while (i < end && text[i] == ' ') ++i;
  if (i != end) Refuse(text);

  // The value, scaled by the exponent less the fraction digits. The steps
  // give zero for every power at or below kPowerGivingZero, so holding the
  // power there gives the same value and a longer fraction needs no wider type.
  bool overflowed = false;
  Extended v = long_mantissa
                   ? AccumulateInExtended(text.substr(mantissa_begin, mantissa_end - mantissa_begin), overflowed)
                   : Extended::FromInt(integer);
  std::int64_t power = exponent - fraction_digits;
  if (power < kPowerGivingZero) power = kPowerGivingZero;
  if (power != 0) v = ScaleByPowerOfTen(v, static_cast<std::int32_t>(power));
  if (power > 0 && IsInfinite(v)) overflowed = true;  // a division only shrinks
  if (overflowed) Refuse(text);
  return negative ? -v : v;
}

}  // namespace budget

#include "decimal_text.h"

#include <array>
#include <cstdint>
#include <cstring>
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

// At this power of ten or below ScaleByPowerOfTen gives zero whatever it scales.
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

// The parse's own floating-point settings (64-bit precision, nearest, all
// masked, so that an overflow gives an infinity and traps nothing), with the
// caller's put back however the parse ends.
class ParseSettings {
 public:
  ParseSettings() noexcept : saved_(SaveFpControl()), standing_(IsStandardFpControl(saved_)) {
    if (!standing_) InstallStandardFpControl();
  }
  ~ParseSettings() {
    // A caller's settings may unmask what the parse raised; clear it first,
    // so that their next operation does not trap on it.
    if (!standing_) {
      ClearFpFlags();
      RestoreFpControl(saved_);
    }
  }
  ParseSettings(const ParseSettings&) = delete;
  ParseSettings& operator=(const ParseSettings&) = delete;

 private:
  FpControl saved_;
  bool standing_;  // the caller's settings are the parse's own
};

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

// The digit record of a value: 0.d1d2... x 10^exponent.
struct DigitRecord {
  enum Kind { kFinite, kInfinity, kNotANumber } kind = kFinite;
  bool negative = false;
  int exponent = 0;
  int count = 0;  // digits used; 0 for zero, infinity and NaN
  char digits[18] = {};
};

constexpr std::int64_t kTenTo18 = 1000000000000000000;

// "00" to "99", for writing two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes v < 10^9 as exactly nine digits.
void WriteNineDigits(std::uint32_t v, char* out) {
  for (int i = 7; i >= 1; i -= 2) {
    std::memcpy(out + i, &kDigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  out[0] = static_cast<char>('0' + v);
}

// Steps 4 to 6 of the digit record: |v| scaled so that its first digit lands
// in the 10^17 place and rounded to an integer (nearest, ties to even);
// where the estimate of the exponent was one too low, that integer divided by
// ten (rounded to extended) and rounded to an integer once more. Writes the
// integer as exactly 18 digits and returns the exponent it used.
//
// ToInt64 rounds to nearest, ties to even, exactly as rounding to an integral
// extended value would, and every integer here lies far below 2^63.
inline int EighteenDigits(const Extended& magnitude, int exponent, char* digits) {
  std::int64_t x = ScaleByPowerOfTen(magnitude, 18 - exponent).ToInt64();
  while (x >= kTenTo18) {  // runs at most once for any normal value
    x = (Extended::FromInt(x) / FinePowerOfTen(1)).ToInt64();
    ++exponent;
  }
  const auto n = static_cast<std::uint64_t>(x);
  WriteNineDigits(static_cast<std::uint32_t>(n / 1000000000), digits);
  WriteNineDigits(static_cast<std::uint32_t>(n % 1000000000), digits + 9);
  return exponent;
}

DigitRecord MakeDigitRecord(Extended v) {
  DigitRecord r;
  const unsigned biased = v.SignExponent() & kExtendedExponentMask;
  const std::uint64_t significand = v.Significand();
  const bool sign = v.SignBit();

  // 1. Zero, negative zero and every subnormal value: no digits.
  if (biased == 0) return r;

  // 2. Infinity (also the pseudo-infinities, whose integer bit is clear) and NaN.
  if (biased == kExtendedExponentMask) {
    if (significand == kExtendedIntegerBit || (significand & kExtendedIntegerBit) == 0) {
      r.kind = DigitRecord::kInfinity;
      r.negative = sign;
    } else {
      r.kind = DigitRecord::kNotANumber;
    }
    return r;
  }
  // An unnormal (integer bit clear under a non-zero exponent) is no number
  // the unit computes with; it is written as not-a-number.
  if ((significand & kExtendedIntegerBit) == 0) {
    r.kind = DigitRecord::kNotANumber;
    return r;
  }

  // 3. Estimate E from the binary exponent: 19728 / 65536 lies just below
  // log10(2), so the estimate is exact or one too low for every magnitude
  // from 2^-680 up (and one too high for a few below). The shift floors
  // towards minus infinity for negative products as well.
  const int e2 = static_cast<int>(biased) - static_cast<int>(kExtendedExponentBias);
  int exponent = ((e2 * 19728) >> 16) + 1;

  // 4 to 6. Eighteen digits, rounded to nearest, ties to even. Where the
  // estimate was one too high the first digit is "0": form them again one
  // place lower, so that the text carries all its significant digits.
  const Extended magnitude = v.Abs();
  char d[18];
  exponent = EighteenDigits(magnitude, exponent, d);
  if (d[0] == '0') exponent = EighteenDigits(magnitude, exponent - 1, d);

  // 7. Cut to 15 digits, half away from zero at the 16th.
  int n = 15;
  if (d[15] >= '5') {
    int i = 14;
    while (i >= 0 && d[i] == '9') --i;  // each 9 that passes over is dropped
    if (i < 0) {
      d[0] = '1';
      n = 1;
      ++exponent;
    } else {
      ++d[i];
      n = i + 1;
    }
  } else {
    while (n > 0 && d[n - 1] == '0') --n;
  }

  // 8. The sign.
  r.negative = sign;
  r.exponent = exponent;
  r.count = n;
  for (int i = 0; i < n; ++i) r.digits[i] = d[i];
  return r;
}

std::size_t WriteUnsigned(unsigned value, char* out) {
  char buffer[10];
  std::size_t n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = buffer[n - 1 - i];
  return n;
}

}  // namespace

Extended ParseDecimalText(std::string_view text) {
  const ParseSettings settings;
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

  // The value, scaled by the exponent less the fraction digits. A power this
  // low gives zero, so a longer fraction needs no wider type.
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

std::size_t FormatDecimalTextTo(Extended v, char* out) noexcept {
  const DigitRecord r = MakeDigitRecord(v);
  const char mark = DecimalMark();
  std::size_t n = 0;

  // 1. The special values.
  if (r.kind == DigitRecord::kInfinity) {
    if (r.negative) out[n++] = '-';
    out[n++] = 'I';
    out[n++] = 'N';
    out[n++] = 'F';
    return n;
  }
  if (r.kind == DigitRecord::kNotANumber) {
    out[n++] = 'N';
    out[n++] = 'A';
    out[n++] = 'N';
    return n;
  }

  // 2. The sign.
  if (r.negative) out[n++] = '-';

  const int e = r.exponent;
  if (e > 15 || e < -3) {
    // 3. Scientific: d1[,d2...dn]E[-]x.
    out[n++] = r.digits[0];
    if (r.count > 1) {
      out[n++] = mark;
      for (int k = 1; k < r.count; ++k) out[n++] = r.digits[k];
    }
    out[n++] = 'E';
    const int power = e - 1;
    if (power < 0) out[n++] = '-';
    n += WriteUnsigned(static_cast<unsigned>(power < 0 ? -power : power), out + n);
  } else if (e > 0) {
    // 4. Positional with an integer part.
    for (int k = 0; k < e; ++k) out[n++] = k < r.count ? r.digits[k] : '0';
    if (r.count > e) {
      out[n++] = mark;
      for (int k = e; k < r.count; ++k) out[n++] = r.digits[k];
    }
  } else {
    // 5. Positional below one: 0,000ddd; zero is "0".
    out[n++] = '0';
    if (r.count > 0) {
      out[n++] = mark;
      for (int k = 0; k < -e; ++k) out[n++] = '0';
      for (int k = 0; k < r.count; ++k) out[n++] = r.digits[k];
    }
  }
  return n;
}

std::string FormatDecimalText(Extended v) {
  char buffer[kMaxDecimalTextLength];
  return std::string(buffer, FormatDecimalTextTo(v, buffer));
}

}  // namespace budget

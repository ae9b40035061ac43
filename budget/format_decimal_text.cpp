// FormatDecimalText: the digit record of a value and its text.
//
// The steps (decimal_text.h) scale the magnitude by 10^(18 - E) and round it
// to an integer. Where 10^(18 - E) is exact, up to 10^27, the scaling is one
// rounded product, and its roundings (to a 64-bit significand, then to an
// integer, then, where the estimate of E was low, the quotient by ten to 64
// bits and to an integer again) are taken here on the significand in integer
// arithmetic, exactly as the extended operations take them. That covers the
// magnitudes from about 1E-10 up to 1E18, every result the window usually
// shows, costs a fraction of the extended operations, and needs no
// floating-point settings. Whole numbers below 10^15 are their own digits.
// Every other value takes the extended steps themselves.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "decimal_mark.h"
#include "decimal_text.h"
#include "powers_of_ten.h"

namespace budget {
namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kTenTo14 = 100000000000000;
constexpr std::uint64_t kTenTo15 = 1000000000000000;
constexpr std::uint64_t kTenTo17 = 100000000000000000;
constexpr std::uint64_t kTenTo18 = 1000000000000000000;

// 10^k for k = 0 to 19.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// 5^k for k = 0 to 27: 10^k = 5^k x 2^k, and 5^27 < 2^63.
constexpr int kLargestExactPower = 27;
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, kLargestExactPower + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 5;
  return p;
}();

// "00" to "99", for writing two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes n > 0 in decimal so that its last digit lands just before `end`;
// returns where its first digit went.
inline char* WriteDecimalBackward(std::uint64_t n, char* end) {
  while (n >= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * n], 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// Step 1: 19728 / 65536 lies just below log10(2), so the estimate is exact or
// one too low for every magnitude from 2^-680 up (and one too high for a few
// below). The shift floors towards minus infinity for negative products.
inline int EstimateExponent(int e2) { return ((e2 * 19728) >> 16) + 1; }

// m / 2^shift rounded to an integer, nearest, ties to even; 0 < shift < 128.
inline UInt128 RoundShifted(UInt128 m, int shift) {
  const UInt128 kept = m >> shift;
  const UInt128 rem = m & ((UInt128{1} << shift) - 1);
  const UInt128 half = UInt128{1} << (shift - 1);
  return kept + ((rem > half || (rem == half && (kept & 1) != 0)) ? 1 : 0);
}

// Step 2 for a magnitude significand x 2^(e2 - 63) whose power p = 18 - E
// lies in 0 to 27. Returns the integer, from 10^17 up to below 10^18, and
// sets `exponent` to the E it belongs to.
inline std::uint64_t ScaledIntegerByExactPower(std::uint64_t significand, int e2, int& exponent) {
  const int p = 18 - exponent;
  // The exact product significand x 10^p = product x 2^p, below 2^127.
  const UInt128 product = UInt128{significand} * kPowersOfFive[static_cast<std::size_t>(p)];
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const int length = high != 0 ? 128 - std::countl_zero(high) : 64;  // the product is at least 2^63
  // Rounded to 64 significant bits (a carry makes it 2^64, the same value
  // as 2^63 one place up): y x 2^(shift + p + e2 - 63).
  const int shift = length - 64;
  const UInt128 y = shift > 0 ? RoundShifted(product, shift) : product;
  // The product lies between 10^17 and 2 x 10^18, so the binary point lies
  // 3 to 7 bits inside y; rounded to an integer there.
  const int fraction_bits = 63 - e2 - p - shift;
  auto x = static_cast<std::uint64_t>(RoundShifted(y, fraction_bits));
  if (x >= kTenTo18) {
    // The estimate was one too low: x / 10 rounded to 64 significant bits,
    // then to an integer. x / 10 = q + r / 10 with q below 2^58, so the
    // rounding to 64 bits keeps at least six bits of r / 10. For r = 5 that
    // is exactly one half, and the integer is the even neighbour; any other
    // r / 10 lies at least 1/10 from one half, much more than the 64-bit
    // rounding moves it, so the integer is the nearest one.
    const std::uint64_t q = x / 10;
    const std::uint64_t r = x % 10;
    x = q + ((r > 5 || (r == 5 && (q & 1) != 0)) ? 1 : 0);
    ++exponent;
  }
  return x;
}

// Step 2 by the extended operations themselves, for every other magnitude.
// ToInt64 rounds to nearest, ties to even, exactly as rounding to an
// integral extended value would, and every integer here lies far below 2^63.
std::uint64_t ScaledIntegerByExtended(Extended magnitude, int& exponent) {
  std::int64_t x = ScaleByPowerOfTen(magnitude, 18 - exponent).ToInt64();
  while (x >= static_cast<std::int64_t>(kTenTo18)) {  // runs at most once for any normal value
    x = (Extended::FromInt(x) / FinePowerOfTen(1)).ToInt64();
    ++exponent;
  }
  return static_cast<std::uint64_t>(x);
}

std::size_t WriteUnsigned(unsigned value, char* out) {
  char buffer[10];
  char* first = WriteDecimalBackward(value, buffer + sizeof buffer);
  const auto n = static_cast<std::size_t>(buffer + sizeof buffer - first);
  std::memcpy(out, first, n);
  return n;
}

// The text of a finite non-zero value from its digits d[0..n) (the first and
// the last not "0") and its decimal exponent e.
std::size_t Layout(bool negative, const char* d, int n, int e, char mark, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  if (e > 15 || e < -3) {
    // Scientific: d1[,d2...dn]E[-]x.
    *p++ = d[0];
    if (n > 1) {
      *p++ = mark;
      std::memcpy(p, d + 1, static_cast<std::size_t>(n - 1));
      p += n - 1;
    }
    *p++ = 'E';
    int power = e - 1;
    if (power < 0) {
      *p++ = '-';
      power = -power;
    }
    p += WriteUnsigned(static_cast<unsigned>(power), p);
  } else if (e > 0) {
    // Positional with an integer part, "0"s appended where the digits end
    // before the mark.
    if (n <= e) {
      std::memcpy(p, d, static_cast<std::size_t>(n));
      std::memset(p + n, '0', static_cast<std::size_t>(e - n));
      p += e;
    } else {
      std::memcpy(p, d, static_cast<std::size_t>(e));
      p += e;
      *p++ = mark;
      std::memcpy(p, d + e, static_cast<std::size_t>(n - e));
      p += n - e;
    }
  } else {
    // Positional below one: 0,000ddd.
    *p++ = '0';
    *p++ = mark;
    std::memset(p, '0', static_cast<std::size_t>(-e));
    p += -e;
    std::memcpy(p, d, static_cast<std::size_t>(n));
    p += n;
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t WriteSpecial(const char* text, std::size_t n, char* out) {
  std::memcpy(out, text, n);
  return n;
}

}  // namespace

std::size_t FormatDecimalTextTo(Extended v, char* out) noexcept {
  const std::uint16_t sign_exponent = v.SignExponent();
  const std::uint64_t significand = v.Significand();
  const unsigned biased = sign_exponent & kExtendedExponentMask;
  const bool negative = (sign_exponent & kExtendedSignBit) != 0;

  // Zero, negative zero and every subnormal value: no digits.
  if (biased == 0) return WriteSpecial("0", 1, out);
  // Infinity (also the pseudo-infinities, whose integer bit is clear) and NaN.
  if (biased == kExtendedExponentMask) {
    if (significand == kExtendedIntegerBit || (significand & kExtendedIntegerBit) == 0) {
      return negative ? WriteSpecial("-INF", 4, out) : WriteSpecial("INF", 3, out);
    }
    return WriteSpecial("NAN", 3, out);
  }
  // An unnormal (integer bit clear under a non-zero exponent) is no number
  // the unit computes with; it is written as not-a-number.
  if ((significand & kExtendedIntegerBit) == 0) return WriteSpecial("NAN", 3, out);

  const int e2 = static_cast<int>(biased) - static_cast<int>(kExtendedExponentBias);
  int exponent = EstimateExponent(e2);

  // A whole number below 10^15: its 18 digits are its own followed by zeros,
  // and the text is the number.
  if (e2 >= 0 && e2 < 50 && (significand << (e2 + 1)) == 0) {
    const std::uint64_t n = significand >> (63 - e2);
    if (n < kTenTo15) {
      if (n >= kPowersOfTen[static_cast<std::size_t>(exponent)]) ++exponent;
      char* p = out;
      if (negative) *p++ = '-';
      WriteDecimalBackward(n, p + exponent);
      return static_cast<std::size_t>(p + exponent - out);
    }
  }

  // Step 2: the 18-digit integer.
  std::uint64_t x;
  if (exponent >= 18 - kLargestExactPower && exponent <= 18) {
    x = ScaledIntegerByExactPower(significand, e2, exponent);
  } else {
    const StandingFpSettings settings;
    const Extended magnitude = v.Abs();
    x = ScaledIntegerByExtended(magnitude, exponent);
    // Where the estimate was one too high the first digit is "0": form the
    // integer again one place lower, so that the text carries all its
    // significant digits.
    if (x < kTenTo17) {
      --exponent;
      x = ScaledIntegerByExtended(magnitude, exponent);
    }
  }

  // Step 3: cut to 15 digits, half away from zero at the 16th; a carry past
  // the first digit leaves the single digit "1" one place up.
  std::uint64_t head = x / 1000;
  if (x % 1000 >= 500 && ++head == kTenTo15) {
    head = kTenTo14;
    ++exponent;
  }
  char digits[15];
  WriteDecimalBackward(head, digits + 15);
  int n = 15;
  while (digits[n - 1] == '0') --n;
  return Layout(negative, digits, n, exponent, DecimalMark(), out);
}

std::string FormatDecimalText(Extended v) {
  char buffer[kMaxDecimalTextLength];
  return std::string(buffer, FormatDecimalTextTo(v, buffer));
}

}  // namespace budget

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
#include "wide_integer.h"

namespace budget {
namespace {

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

// m / 2^shift rounded to an integer, nearest, ties to even, 0 < shift < 64.
inline std::uint64_t RoundShifted(std::uint64_t m, int shift) {
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rem = m & ((1ULL << shift) - 1);
  const std::uint64_t half = 1ULL << (shift - 1);
  return kept + ((rem > half || (rem == half && (kept & 1) != 0)) ? 1 : 0);
}

// Step 2 for a magnitude significand x 2^(e2 - 63) whose power p = 18 - E
// lies in 0 to 27, up to the integer: from 10^17 up to below 2 x 10^18,
// where 10^18 and more means that the estimate of E was one too low (the
// division by ten is left to the cut, which takes it exactly).
inline std::uint64_t ScaledIntegerByExactPower(std::uint64_t significand, int e2, int exponent) {
  const int p = 18 - exponent;
  // The exact product significand x 10^p = product x 2^p, below 2^127,
  // rounded to 64 significant bits: y x 2^(shift + p + e2 - 63).
  std::uint64_t y = significand;
  int shift = 0;
  if (p > 0) {
    const UInt128 product = MultiplyFull(significand, kPowersOfFive[static_cast<std::size_t>(p)]);
    const auto high = static_cast<std::uint64_t>(product >> 64);  // not 0: the product is at least 5 x 2^63
    const auto low = static_cast<std::uint64_t>(product);
    shift = 64 - std::countl_zero(high);  // 1 to 63
    y = (high << (64 - shift)) | (low >> shift);
    const std::uint64_t rem = low & ((1ULL << shift) - 1);
    const std::uint64_t half = 1ULL << (shift - 1);
    if (rem > half || (rem == half && (y & 1) != 0)) {
      if (++y == 0) {  // carried into 2^64: the same value as 2^63 one place up
        y = 1ULL << 63;
        ++shift;
      }
    }
  }
  // The product lies between 10^17 and 2 x 10^18, so the binary point lies
  // 2 to 8 bits inside y; rounded to an integer there.
  return RoundShifted(y, 63 - e2 - p - shift);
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

// The digits are assembled in registers and stored in whole words: reading
// back bytes just written one or two at a time would stall the store buffer,
// which once cost more than all the arithmetic. Words are stored
// little-endian, the first character in the lowest byte.
static_assert(std::endian::native == std::endian::little, "the text is stored in little-endian words");

// The eight decimal digits of v < 10^8 as bytes 0 to 9, the first digit in
// the lowest byte: v split into halves of four digits, those into pairs, the
// pairs into digits, each step in all lanes of the word at once (every
// lane's product stays below its lane's width, and the divisions by
// multiplication are exact in these ranges).
inline std::uint64_t EightDigitBytes(std::uint32_t v) {
  std::uint64_t x = (v / 10000) | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
  x = ((x - hundreds * 100) << 16) | hundreds;
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;
  return ((x - tens * 10) << 8) | tens;
}

// The 15 digits of head, from 10^14 up to below 10^15, as characters in
// the low 15 bytes of two words (the 16th byte is "0" as well), and their
// count without trailing "0"s.
struct FifteenDigits {
  std::uint64_t low;   // characters 0 to 7
  std::uint64_t high;  // characters 8 to 15
  int count;
};
inline FifteenDigits DigitsOf(std::uint64_t head) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const auto upper = static_cast<std::uint32_t>(head / 100000000);  // seven digits
  const auto lower = static_cast<std::uint32_t>(head % 100000000);  // eight digits
  const std::uint64_t first = EightDigitBytes(upper) >> 8;           // digits 0 to 6 in bytes 0 to 6
  if (lower == 0) {
    // Seven digits or fewer, as most results have: the last digit that is
    // not 0 is the highest non-zero byte.
    return {first | kZeros, kZeros, (71 - std::countl_zero(first)) / 8};
  }
  const std::uint64_t last = EightDigitBytes(lower);  // digits 7 to 14
  return {first | (last << 56) | kZeros, (last >> 8) | kZeros, 8 + (63 - std::countl_zero(last)) / 8};
}

inline void Store(char* out, std::uint64_t word) { std::memcpy(out, &word, 8); }
inline void Store16(char* out, const FifteenDigits& d) {
  Store(out, d.low);
  Store(out + 8, d.high);
}

// w with the mark inserted before its byte k (0 <= k <= 7); its top byte
// is pushed out.
inline std::uint64_t InsertByte(std::uint64_t w, int k, char mark) {
  const std::uint64_t before = (1ULL << (8 * k)) - 1;        // bytes below k
  const std::uint64_t through = (before << 8) | 0xFF;         // bytes up to k
  return (w & before) | (std::uint64_t{static_cast<unsigned char>(mark)} << (8 * k)) | ((w << 8) & ~through);
}

// The 16 characters of the digits with the mark inserted before the k-th,
// 1 <= k <= 14.
inline void StoreWithMark(char* out, const FifteenDigits& d, int k, char mark) {
  if (k < 8) {
    Store(out, InsertByte(d.low, k, mark));
    Store(out + 8, (d.high << 8) | (d.low >> 56));
  } else {
    Store(out, d.low);
    Store(out + 8, InsertByte(d.high, k - 8, mark));
  }
}

// The text of a finite non-zero value from its digits (count n, the first
// and the last not "0", followed by "0"s) and its decimal exponent e. Writes
// no further than kMaxDecimalTextLength bytes into `out`.
std::size_t Layout(bool negative, FifteenDigits d, int e, char mark, char* out) {
  const int n = d.count;
  char* p = out;
  *p = '-';
  p += negative ? 1 : 0;
  if (e > 15 || e < -3) {
    // Scientific: d1[,d2...dn]E[-]x.
    StoreWithMark(p, d, 1, mark);
    p += n > 1 ? n + 1 : 1;
    *p++ = 'E';
    const int power = e - 1;
    *p = '-';
    p += power < 0 ? 1 : 0;
    const auto magnitude = static_cast<std::uint32_t>(power < 0 ? -power : power);  // below 5000
    if (magnitude < 10) {
      *p++ = static_cast<char>('0' + magnitude);
    } else if (magnitude < 100) {
      std::memcpy(p, &kDigitPairs[2 * magnitude], 2);
      p += 2;
    } else if (magnitude < 1000) {
      *p = static_cast<char>('0' + magnitude / 100);
      std::memcpy(p + 1, &kDigitPairs[2 * (magnitude % 100)], 2);
      p += 3;
    } else {
      std::memcpy(p, &kDigitPairs[2 * (magnitude / 100)], 2);
      std::memcpy(p + 2, &kDigitPairs[2 * (magnitude % 100)], 2);
      p += 4;
    }
  } else if (e > 0) {
    // Positional with an integer part: the first e digits ("0"s where the
    // digits end before the mark), then the mark and the rest.
    if (n <= e) {
      Store16(p, d);
      p += e;
    } else {
      StoreWithMark(p, d, e, mark);
      p += n + 1;
    }
  } else {
    // Positional below one: 0,000ddd.
    const char zeros[8] = {'0', mark, '0', '0', '0', '0', '0', '0'};
    std::memcpy(p, zeros, 8);
    Store16(p + 2 - e, d);
    p += 2 - e + n;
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
  std::uint64_t head;
  if (x < kTenTo18) {
    head = x / 1000;
    head += x - head * 1000 >= 500 ? 1 : 0;
  } else {
    // The estimate was one too low, and the steps divide x by ten first:
    // rounded to 64 bits, then to an integer. x / 10 = q + r / 10 with q
    // below 2^58, so the rounding to 64 bits keeps at least six bits of
    // r / 10; for r = 5 that is exactly one half, and the integer is the
    // even neighbour, and any other r / 10 lies at least 1/10 from one half,
    // much more than the rounding moves it: the integer is x / 10 rounded
    // to nearest, ties to even. Its cut is then the cut of x at the 17th
    // digit: with x = 10^4 a + b, the integer's last three digits reach 500
    // (or carry into a) exactly when b / 10 rounds to 500 or more, that is
    // when b >= 4995.
    head = x / 10000;
    head += x - head * 10000 >= 4995 ? 1 : 0;
    ++exponent;
  }
  if (head == kTenTo15) {
    head = kTenTo14;
    ++exponent;
  }
  return Layout(negative, DigitsOf(head), exponent, DecimalMark(), out);
}

std::string FormatDecimalText(Extended v) {
  char buffer[kMaxDecimalTextLength];
  return std::string(buffer, FormatDecimalTextTo(v, buffer));
}

}  // namespace budget

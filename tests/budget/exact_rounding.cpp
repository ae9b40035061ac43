/*
 * Computes correctly rounded 80-bit extended values with integer arithmetic alone, so no result
 * depends on a floating-point unit. Decimal texts, products, quotients and sums are each brought
 * to an exact ratio of two Naturals times a power of two. Round then rounds that ratio a single
 * time, to nearest with ties to even, and deals with subnormals and overflow. The arithmetic
 * functions take finite non-negative operands and throw std::invalid_argument for others; a text's
 * minus sign is set after rounding.
 */
#include "exact_rounding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace budget::exact {
namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
// The extended format stores the leading one of a normal significand explicitly, as bit 63.
constexpr std::uint64_t kIntegerBit = 1ULL << 63;
// The weight of the last bit of a subnormal value: 2^-16445.
constexpr long kSubnormalLsb = 1 - kBias - 63;

// A natural number of any size, 32 bits to a limb, least significant first,
// with no leading zero limbs.
class Natural {
 public:
  Natural() = default;
  explicit Natural(UInt128 v) {
    for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
  }

  bool IsZero() const { return limbs_.empty(); }
  // Relies on the top limb being non-zero: 2^32 is held as {0, 1}, which gives 32 + 32 - 31 = 33
  // bits.
  long BitLength() const {
    if (limbs_.empty()) return 0;
    return 32 * static_cast<long>(limbs_.size() - 1) + 32 - std::countl_zero(limbs_.back());
  }

  // *this = *this x m + a.
  void MultiplyAdd(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::uint32_t& limb : limbs_) {
      // Cannot overflow: the largest product plus the largest carry is (2^32 - 1) x 2^32, which is
      // below 2^64.
      const std::uint64_t t = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    // A multiplier of 0 leaves zero limbs behind; Times passes one whenever the upper half of its
    // factor is 0.
    Trim();
  }

  void ShiftLeft(long bits) {
    if (IsZero() || bits <= 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    std::vector<std::uint32_t> out(words, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      // A shift by whole limbs is handled apart, since shifting a 32-bit limb by 32 - 0 bits is
      // undefined.
      out.push_back(rest == 0 ? limb : (limb << rest) | carry);
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) out.push_back(carry);
    limbs_ = std::move(out);
  }

  // Shifts right by `bits`; tells whether a one was shifted out.
  bool ShiftRight(long bits) {
    if (bits <= 0) return false;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    bool lost = false;
    for (std::size_t i = 0; i < std::min(words, limbs_.size()); ++i) lost = lost || limbs_[i] != 0;
    if (words >= limbs_.size()) {
      limbs_.clear();
      return lost;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<long>(words));
    if (rest != 0) {
      lost = lost || (limbs_[0] & ((1u << rest) - 1)) != 0;
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        limbs_[i] >>= rest;
        // Going upwards, the next limb is still unshifted here, so its low bits can be taken.
        if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << (32 - rest);
      }
    }
    Trim();
    return lost;
  }

  // The value, for one of at most 128 bits.
  UInt128 Value() const {
    UInt128 v = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) v = (v << 32) | limbs_[i];
    return v;
  }

  void ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      limbs_[i] >>= 1;
      if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
    }
    Trim();
  }

  friend int Compare(const Natural& a, const Natural& b) {
    // More limbs means a larger number only because neither side has leading zero limbs.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= b, for b <= *this.
  void Subtract(const Natural& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // A negative difference borrows 2^32 from the next limb: 0 - 1 gives t = -1, stored as
      // 0xFFFFFFFF with borrow 1.
      std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
      borrow = t < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    Trim();
  }

  void Add(const Natural& b) {
    // One limb more than the longer operand leaves room for the last carry; Trim removes it if
    // unused.
    limbs_.resize(std::max(limbs_.size(), b.limbs_.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t t = std::uint64_t{limbs_[i]} + (i < b.limbs_.size() ? b.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    Trim();
  }

  void MultiplyByPowerOfTen(long n) {
    // 10^9 is the largest power of ten that fits a 32-bit multiplier, so n = 20 takes two steps of
    // 10^9 and two of 10.
    for (; n >= 9; n -= 9) MultiplyAdd(1000000000u, 0);
    for (; n > 0; --n) MultiplyAdd(10u, 0);
  }

  // Splits m into 32-bit halves, because MultiplyAdd takes no more, and adds the two partial
  // products.
  Natural Times(std::uint64_t m) const {
    Natural high = *this;
    high.MultiplyAdd(static_cast<std::uint32_t>(m >> 32), 0);
    high.ShiftLeft(32);
    Natural low = *this;
    low.MultiplyAdd(static_cast<std::uint32_t>(m), 0);
    high.Add(low);
    return high;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// num / den x 2^exp2, rounded once to the extended format.
ExtendedBits Round(Natural num, Natural den, long exp2) {
  if (num.IsZero()) return {0, 0};
  // q = floor(num x 2^s / den) lies in [2^66, 2^68): at least three bits
  // below a normal result's last bit, and a sticky bit for the rest.
  const long s = 67 - (num.BitLength() - den.BitLength());
  UInt128 q = 0;
  bool sticky = false;
  if (Compare(den, Natural(1)) == 0) {
    // No division: the leading bits, and whether any below them is set.
    if (s < 0) {
      sticky = num.ShiftRight(-s);
    } else {
      num.ShiftLeft(s);
    }
    q = num.Value();
  } else {
    if (s >= 0) {
      num.ShiftLeft(s);
    } else {
      // Scaling the divisor up, rather than the dividend down, keeps every bit of num for the
      // remainder.
      den.ShiftLeft(-s);
    }
    // Binary long division: the divisor starts at den x 2^67 and is halved at each step, so a
    // subtraction at step i sets bit i of q. As the quotient is below 2^68, bit 67 is the highest
    // needed.
    Natural shifted = den;
    shifted.ShiftLeft(67);
    for (int i = 67; i >= 0; --i) {
      if (Compare(num, shifted) >= 0) {
        num.Subtract(shifted);
        q |= UInt128{1} << i;
      }
      shifted.ShiftRightOne();
    }
    sticky = !num.IsZero();
  }
  const long lsb = exp2 - s;  // the weight of q's last bit
  const long length = Natural(q).BitLength();
  // The biased exponent of q's leading bit. For 1/10, s = 70 and q has 67 bits, so it is -70 + 67
  // - 1 + 16383 = 16379. The clamp keeps the narrowing to int in range.
  int biased = static_cast<int>(std::clamp<long>(lsb + length - 1 + kBias, -100000, 100000));
  // A normal result keeps q's top 64 bits; a subnormal one keeps the bits from 2^-16445 upwards.
  // Either way drop is at least 3, so the shift by drop - 1 below is valid.
  const long drop = biased >= 1 ? length - 64 : kSubnormalLsb - lsb;
  if (drop >= 128) return {0, 0};  // below half the smallest subnormal
  std::uint64_t kept = static_cast<std::uint64_t>(q >> drop);
  const UInt128 rem = q & ((UInt128{1} << drop) - 1);
  const UInt128 half = UInt128{1} << (drop - 1);
  // The sticky bit turns an apparent tie into more than half; a true tie goes to the even
  // significand. For 1/10 the three dropped bits are 110, 6 against a half of 4, so the
  // significand ending in CC goes up to CD.
  if (rem > half || (rem == half && (sticky || (kept & 1) != 0))) {
    // Adding one to 64 ones would wrap to 0; the result is the next power of two, with the
    // exponent one higher.
    if (kept == ~0ULL) {
      kept = kIntegerBit;
      ++biased;
    } else {
      ++kept;
    }
  }
  // A subnormal that rounding carried into bit 63 has become the smallest normal value, whose
  // exponent field is 1.
  if (biased < 1) biased = (kept & kIntegerBit) != 0 ? 1 : 0;
  // Tested after rounding, since the carry above can itself push the largest finite exponent to
  // infinity.
  if (biased >= kMaxBiased) return {kMaxBiased, kIntegerBit};
  return {static_cast<std::uint16_t>(biased), kept};
}

// A finite non-negative extended value as significand x 2^exponent.
struct Exact {
  Natural significand;
  long exponent;
};
Exact ExactOf(ExtendedBits b) {
  if ((b.sign_exponent & 0x8000) != 0 || (b.sign_exponent & kMaxBiased) == kMaxBiased) {
    throw std::invalid_argument("exact: finite non-negative operands only");
  }
  const int biased = b.sign_exponent & kMaxBiased;
  // Exponent field 0 has the same scale as field 1. The value 1.0, field 16383 with significand
  // 2^63, gives exponent -63.
  return {Natural(b.significand), (biased == 0 ? 1 : biased) - kBias - 63};
}

}  // namespace

// Reads the digits as one integer and counts the places after the point: "2.5E3" gives 25 and
// power -1 + 3 = 2, hence 2500. The mark is the full stop here, whatever DecimalMark says.
ExtendedBits NearestTo(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  Natural digits;
  long power = 0;
  bool after_point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') throw std::invalid_argument("exact: not a decimal text");
    digits.MultiplyAdd(10, static_cast<std::uint32_t>(text[i] - '0'));
    if (after_point) --power;
  }
  // strtol needs a terminating NUL, which a string_view does not promise, hence the copy.
  if (i < text.size()) power += std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
  Natural denominator(1);
  if (power >= 0) {
    digits.MultiplyByPowerOfTen(power);
  } else {
    denominator.MultiplyByPowerOfTen(-power);
  }
  ExtendedBits b = Round(digits, denominator, 0);
  // Set even on a zero, so "-0" gives negative zero.
  if (negative) b.sign_exponent |= 0x8000;
  return b;
}

// The value is n x 10^power; a negative power goes into the denominator, which keeps the ratio
// exact.
ExtendedBits NearestToScaled(std::uint64_t n, long power) {
  Natural numerator(n);
  Natural denominator(1);
  if (power >= 0) {
    numerator.MultiplyByPowerOfTen(power);
  } else {
    denominator.MultiplyByPowerOfTen(-power);
  }
  return Round(numerator, denominator, 0);
}

ExtendedBits Product(ExtendedBits a, ExtendedBits b) {
  const Exact x = ExactOf(a);
  const Exact y = ExactOf(b);
  // Times takes a plain 64-bit factor, so y serves to check b and to supply its exponent.
  const Natural product = x.significand.Times(b.significand);
  return Round(product, Natural(1), x.exponent + y.exponent);
}

ExtendedBits Quotient(ExtendedBits a, ExtendedBits b) {
  const Exact x = ExactOf(a);
  const Exact y = ExactOf(b);
  // Round needs a non-zero denominator; 0 / 0 is refused here as well.
  if (y.significand.IsZero()) throw std::invalid_argument("exact: division by zero");
  return Round(x.significand, y.significand, x.exponent - y.exponent);
}

ExtendedBits Sum(ExtendedBits a, ExtendedBits b) {
  Exact x = ExactOf(a);
  Exact y = ExactOf(b);
  // An addend far below the other's last bit only decides the rounding as a
  // sticky bit: any non-zero one as far below gives the same sum, and a
  // short one keeps the numbers small.
  constexpr long kFarBelow = 200;
  if (x.exponent - y.exponent > kFarBelow && !y.significand.IsZero()) y = {Natural(1), x.exponent - kFarBelow};
  if (y.exponent - x.exponent > kFarBelow && !x.significand.IsZero()) x = {Natural(1), y.exponent - kFarBelow};
  const long low = std::min(x.exponent, y.exponent);
  // Both addends move to the smaller exponent by left shifts, which lose no bits, so the sum is
  // exact until Round.
  x.significand.ShiftLeft(x.exponent - low);
  y.significand.ShiftLeft(y.exponent - low);
  x.significand.Add(y.significand);
  return Round(x.significand, Natural(1), low);
}

}  // namespace budget::exact

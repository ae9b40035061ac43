#include "operand_source.h"

#include <bit>

namespace budget::extended_test {

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kIntegerBit = 1ULL << 63;
constexpr std::uint64_t kQuietBit = 1ULL << 62;
constexpr std::uint16_t kSign = 0x8000;
constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// 10^k for k = 0 to 27, the powers of ten that the format holds exactly, as
// their odd parts 5^k; 10^k = 5^k x 2^k.
std::uint64_t PowerOfFive(int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= 5;
  return p;
}

ExtendedBits Normalized(bool negative, int power_of_bit0, std::uint64_t magnitude) {
  // magnitude x 2^power_of_bit0, magnitude > 0, as a normal pattern.
  const int shift = std::countl_zero(magnitude);
  const int biased = kBias + power_of_bit0 + 63 - shift;
  return {static_cast<std::uint16_t>((negative ? kSign : 0) | biased), magnitude << shift};
}

}  // namespace

OperandSource::OperandSource(Operation op, std::uint64_t seed) : op_(op) {
  std::uint64_t x = seed ^ (static_cast<std::uint64_t>(op) * 0xD1B54A32D192ED03ULL);
  for (auto& s : state_) s = SplitMix64(x);
}

// xoshiro256**: fast, and the same sequence on every platform.
std::uint64_t OperandSource::Bits() {
  const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = std::rotl(state_[3], 45);
  return result;
}

std::uint64_t OperandSource::Below(std::uint64_t n) { return static_cast<std::uint64_t>((UInt128{Bits()} * n) >> 64); }

std::uint64_t OperandSource::ShiftedRight(std::uint64_t x) { return x >> Below(64); }

bool OperandSource::Chance(unsigned one_in) { return Below(one_in) == 0; }

std::uint64_t OperandSource::Significand() {
  switch (Below(8)) {
    case 0: {  // sparse: products and sums of these end exactly on ties
      const std::uint64_t one = 1ULL << Below(63);
      const std::uint64_t other = 1ULL << Below(63);
      return kIntegerBit | (Chance(2) ? one : 0) | (Chance(2) ? other : 0);
    }
    case 1:  // a run of ones from the top: one ulp below a power of two
      return ~0ULL << Below(64);
    case 2:  // a run of ones at the bottom: the rounding bits all set
      return kIntegerBit | (~0ULL >> (1 + Below(63)));
    case 3: {  // leading bits, then a lone bit at a random position
      const std::uint64_t lone = 1ULL << Below(63);
      const std::uint64_t leading = Bits() & ~((lone << 1) - 1);
      return kIntegerBit | leading | lone;
    }
    default:
      return kIntegerBit | Bits();
  }
}

ExtendedBits OperandSource::WithExponent(int biased) {
  if (biased < 1) biased = 1;
  if (biased > kMaxBiased - 1) biased = kMaxBiased - 1;
  return {static_cast<std::uint16_t>((Chance(2) ? kSign : 0) | biased), Significand()};
}

ExtendedBits OperandSource::Special() {
  const std::uint16_t sign = Chance(2) ? kSign : 0;
  const auto with_sign = [sign](std::uint16_t biased, std::uint64_t sig) {
    return ExtendedBits{static_cast<std::uint16_t>(sign | biased), sig};
  };
  switch (Below(20)) {
    case 0: return with_sign(0, 0);                                  // signed zeros
    case 1: return with_sign(kMaxBiased, kIntegerBit);               // infinities
    case 2: return with_sign(kMaxBiased - 1, ~0ULL);                 // largest finite
    case 3: return with_sign(1, kIntegerBit);                        // smallest normal
    case 4: return with_sign(0, 1);                                  // smallest subnormal
    case 5: return with_sign(0, ~0ULL >> 1);                         // largest subnormal
    case 6: return with_sign(0, kIntegerBit | ShiftedRight(Bits()));  // pseudo-denormal
    case 7: {                                                           // unnormal
      const auto biased = static_cast<std::uint16_t>(1 + Below(kMaxBiased - 1));
      return with_sign(biased, ShiftedRight(Bits() >> 1));
    }
    case 8: return with_sign(kMaxBiased, 0);                         // pseudo-infinity
    case 9: return with_sign(kMaxBiased, (Bits() >> 1) | 1);         // pseudo-NaN
    case 10: return with_sign(kMaxBiased, kIntegerBit | kQuietBit | Below(4));  // quiet NaNs, payloads that tie
    case 11: return with_sign(kMaxBiased, kIntegerBit | (1 + Below(4)));         // signalling NaNs, payloads that tie
    case 12: return with_sign(kMaxBiased, kIntegerBit | (Bits() >> 1));          // NaN, any payload
    case 13: return {0xFFFF, kIntegerBit | kQuietBit};               // the real indefinite
    case 14: return with_sign(static_cast<std::uint16_t>(kBias - 8 + Below(16)), kIntegerBit);  // powers of two
    case 15: return with_sign(static_cast<std::uint16_t>(1 + Below(kMaxBiased - 1)), kIntegerBit);
    case 16: {  // exact powers of ten, also scaled by a power of two
      const int k = static_cast<int>(Below(28));
      const int scale = Chance(2) ? 0 : static_cast<int>(Below(2 * 16000)) - 16000;
      return Normalized(sign != 0, k + scale, PowerOfFive(k));
    }
    case 17: return Normalized(sign != 0, 0, 1 + Below(1000));   // small integers
    case 18: return with_sign(kBias - 1, kIntegerBit);           // one half
    default: return with_sign(kBias, kIntegerBit);               // one
  }
}

ExtendedBits OperandSource::Value() {
  switch (Below(16)) {
    case 0: return {static_cast<std::uint16_t>(Bits()), Bits()};  // any pattern at all
    case 1:
    case 2:
    case 3: return Special();
    case 4: return WithExponent(1 + static_cast<int>(Below(80)));               // bottom of the normal range
    case 5: return WithExponent(kMaxBiased - 1 - static_cast<int>(Below(80)));  // top of the range
    case 6:
    case 7: return WithExponent(kBias - 70 + static_cast<int>(Below(140)));     // everyday magnitudes
    case 8: {  // subnormal, sometimes with the integer bit set (pseudo-denormal)
      const std::uint64_t sig = ShiftedRight(Significand());
      return {static_cast<std::uint16_t>(Chance(2) ? kSign : 0), sig != 0 ? sig : 1};
    }
    default: return WithExponent(1 + static_cast<int>(Below(kMaxBiased - 1)));
  }
}

ExtendedBits OperandSource::Related(const ExtendedBits& a) {
  ExtendedBits b = a;
  switch (Below(6)) {
    case 0: break;                                        // the same pattern
    case 1: b.sign_exponent ^= kSign; break;              // its negation
    case 2: b.significand += Below(5) - 2; break;         // a few ulps away
    case 3: b.significand ^= ShiftedRight(Bits()) >> 1; break;  // agree in the leading bits
    case 4: b.sign_exponent = static_cast<std::uint16_t>(b.sign_exponent + Below(3) - 1); break;
    default: b.significand = ~b.significand | kIntegerBit; break;
  }
  if (Chance(2)) b.sign_exponent ^= kSign;
  return b;
}

// Operands whose product (or quotient) lands by the underflow boundary,
// deep in the subnormal range, or at the overflow boundary.
Operands OperandSource::ProductNearBoundary(bool divide) {
  int target;  // the biased exponent the result should have
  switch (Below(3)) {
    case 0: target = -2 + static_cast<int>(Below(5)); break;
    case 1: target = -70 + static_cast<int>(Below(72)); break;
    default: target = kMaxBiased - 3 + static_cast<int>(Below(5)); break;
  }
  const int ea = 1 + static_cast<int>(Below(kMaxBiased - 1));
  // biased(a x b) = ea + eb - bias; biased(a / b) = ea - eb + bias.
  const int eb = divide ? ea - target + kBias : target - ea + kBias;
  Operands p{WithExponent(ea), WithExponent(eb)};
  if (divide && Chance(3)) p.b.significand = kIntegerBit;  // exact shifts: ties in the subnormal range
  if (!divide && Chance(2)) {
    // Significands whose product lies just below 2^127, so that rounding it
    // to 64 bits carries into the next power of two: from below the normal
    // range into it, or from the largest finite values into overflow.
    const std::uint64_t below = Below(3);
    p.a.significand = static_cast<std::uint64_t>(((UInt128{1} << 127) - 1) / p.b.significand) - below;
  }
  return p;
}

Operands OperandSource::Pair() {
  switch (Below(11)) {
    case 0:
    case 1:
    case 2: return {Value(), Value()};
    case 3: {
      const ExtendedBits a = Value();
      return {a, Related(a)};
    }
    case 4: {
      // For sums: the smaller addend straddles the rounding bit of the larger.
      const ExtendedBits a = WithExponent(1 + static_cast<int>(Below(kMaxBiased - 1)));
      ExtendedBits b = WithExponent((a.sign_exponent & 0x7FFF) - 60 - static_cast<int>(Below(10)));
      if (Chance(2)) b.significand = kIntegerBit;
      return {a, b};
    }
    case 5:
    case 6:
      if (op_ == Operation::kMultiply || op_ == Operation::kDivide) return ProductNearBoundary(op_ == Operation::kDivide);
      return {Value(), Value()};
    case 7: {
      // Both near one of the ends of the range: sums that overflow, or that
      // fall below the normal range.
      const bool top = Chance(2);
      const auto near_end = [&] {
        return WithExponent(top ? kMaxBiased - 1 - static_cast<int>(Below(3)) : 1 + static_cast<int>(Below(3)));
      };
      Operands p{near_end(), near_end()};
      if (!top && Chance(2)) p.b = {static_cast<std::uint16_t>(p.b.sign_exponent & kSign), ShiftedRight(Bits())};
      return p;
    }
    case 8: return {Special(), Special()};  // NaN against NaN, zero against infinity, ...
    default: {
      const ExtendedBits a = Special();
      return Chance(2) ? Operands{a, Value()} : Operands{Value(), a};
    }
  }
}

// Extended values by the edges of the double format: its overflow
// threshold, its subnormal range and the ties of its 53-bit rounding.
ExtendedBits OperandSource::DoubleBoundary() {
  int biased;
  switch (Below(3)) {
    case 0: biased = kBias + 1023 - 1 + static_cast<int>(Below(3)); break;   // largest double
    case 1: biased = kBias - 1022 - 56 + static_cast<int>(Below(58)); break;  // subnormal doubles
    default: biased = kBias - 1022 - 1 + static_cast<int>(Below(3)); break;   // smallest normal double
  }
  ExtendedBits x = WithExponent(biased);
  if (Chance(2)) {
    // Low bits on or next to the half-way point of a 53-bit rounding.
    x.significand = (x.significand & ~0x7FFULL) | (0x400 + Below(3) - 1);
  }
  return x;
}

// Values around the integers: halves, the int64 range edges, beyond it.
ExtendedBits OperandSource::IntegerBoundary() {
  ExtendedBits x = WithExponent(kBias - 3 + static_cast<int>(Below(70)));
  if (Chance(2)) {
    // A fraction of exactly one half, or one bit either side of it.
    const int e = (x.sign_exponent & 0x7FFF) - kBias;
    if (e >= 0 && e < 63) {
      const std::uint64_t half = 1ULL << (62 - e);
      x.significand = (x.significand & ~((half << 1) - 1)) | half;
      if (Chance(2)) x.significand += Below(3) - 1;
    }
  }
  return x;
}

std::uint64_t OperandSource::DoublePattern() {
  const std::uint64_t sign = Chance(2) ? 1ULL << 63 : 0;
  switch (Below(8)) {
    case 0: return sign | (ShiftedRight(Bits()) >> 12);                                 // subnormal
    case 1: return sign | (0x7FFULL << 52) | (Bits() >> 12);                           // NaN or infinity
    case 2: {  // NaNs with small payloads, quiet or signalling
      const std::uint64_t quiet = Below(2) << 51;
      return sign | (0x7FFULL << 52) | quiet | Below(3);
    }
    case 3: return sign;                                                                // zero
    case 4: return sign | (0x7FFULL << 52);                                             // infinity
    case 5: {  // the smallest normals
      const std::uint64_t biased = 1 + Below(2);
      return sign | (biased << 52) | (Bits() >> 12);
    }
    default: return Bits();
  }
}

std::uint64_t OperandSource::IntegerPattern() {
  switch (Below(6)) {
    case 0: return 1ULL << 63;  // INT64_MIN
    case 1: return Below(5) - 2;
    case 2: return ~0ULL >> 1 >> Below(3);
    default: return ShiftedRight(Bits());
  }
}

Operands OperandSource::Next() {
  switch (op_) {
    case Operation::kNegate:
    case Operation::kAbs: return {Value(), {}};
    case Operation::kToDouble: return {Chance(2) ? DoubleBoundary() : Value(), {}};
    case Operation::kToInt64:
    case Operation::kRoundToInteger: return {Chance(2) ? IntegerBoundary() : Value(), {}};
    case Operation::kFromDouble: return {{0, DoublePattern()}, {}};
    case Operation::kFromInt: {
      std::uint64_t i = IntegerPattern();
      if (Chance(2)) i = 0 - i;
      return {{0, i}, {}};
    }
    default: return Pair();
  }
}

}  // namespace budget::extended_test

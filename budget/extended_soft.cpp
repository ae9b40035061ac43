// The software extended arithmetic. Each operation works on the exact
// result held as a 128-bit integer significand (with a sticky bit for
// anything shifted out below it) and rounds it once, the way the x87 unit
// does. Precedence of the special cases follows the unit, checked against
// it bit for bit by tests/extended.
#include "bit_cast.h"
#include "extended.h"
#include "extended_soft.h"
#include "wide_integer.h"

#include <bit>
#include <type_traits>
#include <utility>

namespace budget::soft {

namespace {

constexpr int kBias = static_cast<int>(kExtendedExponentBias);
constexpr unsigned kMaxBiased = kExtendedExponentMask;      // infinities and NaNs
constexpr std::uint64_t kIntegerBit = kExtendedIntegerBit;  // explicit leading bit
constexpr std::uint64_t kQuietBit = 1ULL << 62;             // a NaN with it set is quiet

thread_local unsigned t_flags = 0;

inline void Raise(unsigned flags) noexcept { t_flags |= flags; }

// What the unit makes of an encoding.
enum class Class : std::uint8_t {
  kZero,
  kFinite,       // normal, subnormal or pseudo-denormal
  kInfinity,
  kQuietNaN,
  kSignalingNaN,
  kUnsupported,  // unnormal, pseudo-infinity, pseudo-NaN
};

// An operand taken apart. A finite one is normalized: value =
// significand x 2^(exponent - 63) with bit 63 set, whatever its encoding.
struct Operand {
  Class cls;
  bool negative;
  bool denormal;  // exponent field 0 and a non-zero significand
  int exponent;
  std::uint64_t significand;  // a NaN keeps its encoded significand
};

Operand Unpack(Extended x) noexcept {
  const std::uint16_t se = x.SignExponent();
  const std::uint64_t sig = x.Significand();
  const unsigned biased = se & kMaxBiased;
  Operand o{Class::kFinite, (se & kExtendedSignBit) != 0, false, static_cast<int>(biased) - kBias, sig};
  const bool integer_bit = (sig & kIntegerBit) != 0;
  if (biased == kMaxBiased) {
    if (!integer_bit) {
      o.cls = Class::kUnsupported;
    } else if ((sig << 1) == 0) {
      o.cls = Class::kInfinity;
    } else {
      o.cls = (sig & kQuietBit) ? Class::kQuietNaN : Class::kSignalingNaN;
    }
  } else if (biased == 0) {
    if (sig == 0) {
      o.cls = Class::kZero;
    } else {
      // Subnormals and pseudo-denormals both carry the weight of exponent 1.
      const int shift = std::countl_zero(sig);
      o.denormal = true;
      o.exponent = 1 - kBias - shift;
      o.significand = sig << shift;
    }
  } else if (!integer_bit) {
    o.cls = Class::kUnsupported;
  }
  return o;
}

inline bool IsNaN(const Operand& o) noexcept { return o.cls == Class::kQuietNaN || o.cls == Class::kSignalingNaN; }

inline Extended Pack(bool negative, unsigned biased, std::uint64_t sig) noexcept {
  return Extended::FromBits(static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) | biased), sig);
}
inline Extended Zero(bool negative) noexcept { return Pack(negative, 0, 0); }
inline Extended Infinity(bool negative) noexcept { return Pack(negative, kMaxBiased, kIntegerBit); }
// The "real indefinite" that an invalid operation gives when it has no NaN
// operand to pass on.
inline Extended Indefinite() noexcept { return Pack(true, kMaxBiased, kIntegerBit | kQuietBit); }
inline Extended Quieted(const Operand& nan) noexcept { return Pack(nan.negative, kMaxBiased, nan.significand | kQuietBit); }

// Rounds a remainder `rem` below a kept integer `kept` to nearest, ties to
// even, where `half` is the weight of half a unit of `kept`. Returns whether
// to add one.
template <typename T>
inline bool RoundsUp(T rem, std::type_identity_t<T> half, std::uint64_t kept) noexcept {
  return rem > half || (rem == half && (kept & 1) != 0);
}

// Shifts right by `d`, keeping any bit shifted out as a 1 in bit 0.
inline UInt128 ShiftRightJam(UInt128 x, int d) noexcept {
  if (d == 0) return x;
  if (d >= 128) return x != 0 ? 1 : 0;
  return (x >> d) | ((x << (128 - d)) != 0 ? 1 : 0);
}

// A binary format as rounding sees it: `precision` significand bits with the
// leading one explicit, exponents biased by `bias`, and `max_biased` for the
// infinities. The extended format and the double are the two that results
// are rounded to.
struct Format {
  int precision;
  int bias;
  int max_biased;
};
constexpr Format kExtendedFormat{64, kBias, static_cast<int>(kMaxBiased)};
constexpr Format kDoubleFormat{53, 1023, 0x7FF};

// A result rounded to a format: biased exponent and significand (leading one
// at bit precision - 1; a subnormal has biased exponent 0 and no leading
// one), or an overflow.
struct Rounded {
  bool overflow;
  int biased;
  std::uint64_t significand;
};

// Rounds the exact value m x 2^(exponent - 127), m with bit 127 set (bit 0
// may be a sticky bit), to nearest, ties to even, in format F, and raises
// the flags of that rounding, exactly as the x87 unit does for an extended
// result and for a store to double.
template <const Format& F>
inline Rounded Round(int exponent, UInt128 m) noexcept {
  constexpr int kShift = 128 - F.precision;  // bits below a normal result's last bit
  constexpr UInt128 kHalf = UInt128{1} << (kShift - 1);
  constexpr std::uint64_t kAllOnes = ~0ULL >> (64 - F.precision);
  int biased = exponent + F.bias;
  const std::uint64_t top = static_cast<std::uint64_t>(m >> kShift);
  const UInt128 below = m & ((UInt128{1} << kShift) - 1);
  if (biased >= 1) {
    std::uint64_t kept = top;
    if (below != 0) {
      Raise(kFpInexact);
      if (RoundsUp(below, kHalf, kept)) {
        if (kept == kAllOnes) {  // carries into the next binade
          kept = 1ULL << (F.precision - 1);
          ++biased;
        } else {
          ++kept;
        }
      }
    }
    if (biased >= F.max_biased) {
      Raise(kFpOverflow | kFpInexact);
      return {true, 0, 0};
    }
    return {false, biased, kept};
  }

  // Below the normal range the unit rounds at the fixed position of the
  // format's smallest subnormal: bit k of m.
  const int k = kShift + 1 - biased;
  std::uint64_t kept = 0;
  bool inexact = true;
  if (k <= 127) {
    const UInt128 rem = m & ((UInt128{1} << k) - 1);
    kept = static_cast<std::uint64_t>(m >> k);
    inexact = rem != 0;
    if (RoundsUp(rem, UInt128{1} << (k - 1), kept)) ++kept;
  } else if (k == 128) {
    // Only the half-unit bit (bit 127) is left: more than half rounds to
    // the smallest subnormal, exactly half to zero.
    if ((m << 1) != 0) kept = 1;
  }
  if (inexact) {
    // Tiny is judged after rounding to the format's precision with an
    // unbounded exponent: only a value that rounds up to the smallest normal
    // escapes.
    const bool reaches_normal = biased == 0 && top == kAllOnes && below >= kHalf;
    Raise(reaches_normal ? kFpInexact : kFpInexact | kFpUnderflow);
  }
  // A carry into the leading bit makes the smallest normal value.
  return {false, (kept >> (F.precision - 1)) != 0 ? 1 : 0, kept};
}

// The same for an extended result, packed.
Extended RoundPack(bool negative, int exponent, UInt128 m) noexcept {
  const Rounded r = Round<kExtendedFormat>(exponent, m);
  if (r.overflow) return Infinity(negative);
  return Pack(negative, static_cast<unsigned>(r.biased), r.significand);
}

// The result of a binary operation with a NaN or an unsupported operand, or
// nothing when both are numbers.
bool SpecialOperands(const Operand& a, const Operand& b, Extended& result) noexcept {
  if (a.cls == Class::kUnsupported || b.cls == Class::kUnsupported) {
    Raise(kFpInvalid);
    result = Indefinite();
    return true;
  }
  const bool a_nan = IsNaN(a);
  const bool b_nan = IsNaN(b);
  if (!a_nan && !b_nan) return false;
  if (a.cls == Class::kSignalingNaN || b.cls == Class::kSignalingNaN) Raise(kFpInvalid);
  const Operand* pick = a_nan ? &a : &b;
  if (a_nan && b_nan) {
    if (a.cls != b.cls) {
      pick = a.cls == Class::kQuietNaN ? &a : &b;
    } else if (a.significand != b.significand) {
      pick = a.significand > b.significand ? &a : &b;
    } else {
      pick = a.negative ? &b : &a;
    }
  }
  result = Quieted(*pick);
  return true;
}

Extended Add(Extended x, Extended y, bool subtract) noexcept {
  Operand a = Unpack(x);
  Operand b = Unpack(y);
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  b.negative = b.negative != subtract;
  if (a.cls == Class::kInfinity || b.cls == Class::kInfinity) {
    if (a.cls == b.cls && a.negative != b.negative) {
      Raise(kFpInvalid);
      return Indefinite();
    }
    if (a.denormal || b.denormal) Raise(kFpDenormal);
    return Infinity(a.cls == Class::kInfinity ? a.negative : b.negative);
  }
  if (a.denormal || b.denormal) Raise(kFpDenormal);
  if (b.cls == Class::kZero) {
    if (a.cls == Class::kZero) return Zero(a.negative && b.negative);
    return RoundPack(a.negative, a.exponent, UInt128{a.significand} << 64);
  }
  if (a.cls == Class::kZero) return RoundPack(b.negative, b.exponent, UInt128{b.significand} << 64);

  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) std::swap(a, b);
  // |a| >= |b|. Both sit one bit below the top, so that a sum cannot carry
  // out; a difference with a shifted-out tail keeps it as a sticky bit,
  // which is far enough below the rounding bit to round the same way.
  const UInt128 ma = UInt128{a.significand} << 63;
  const UInt128 mb = ShiftRightJam(UInt128{b.significand} << 63, a.exponent - b.exponent);
  const UInt128 m = a.negative == b.negative ? ma + mb : ma - mb;
  if (m == 0) return Zero(false);  // exact cancellation gives +0 when rounding to nearest
  const std::uint64_t m_hi = static_cast<std::uint64_t>(m >> 64);
  const int shift = m_hi != 0 ? std::countl_zero(m_hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
  return RoundPack(a.negative, a.exponent + 1 - shift, m << shift);
}

Extended Multiply(Extended x, Extended y) noexcept {
  const Operand a = Unpack(x);
  const Operand b = Unpack(y);
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  const bool negative = a.negative != b.negative;
  if (a.cls == Class::kInfinity || b.cls == Class::kInfinity) {
    if (a.cls == Class::kZero || b.cls == Class::kZero) {
      Raise(kFpInvalid);
      return Indefinite();
    }
    if (a.denormal || b.denormal) Raise(kFpDenormal);
    return Infinity(negative);
  }
  if (a.denormal || b.denormal) Raise(kFpDenormal);
  if (a.cls == Class::kZero || b.cls == Class::kZero) return Zero(negative);
  // The product of two significands with bit 63 set has bit 126 or 127 set.
  const UInt128 p = MultiplyFull(a.significand, b.significand);
  const int shift = (p >> 127) ? 0 : 1;
  return RoundPack(negative, a.exponent + b.exponent + 1 - shift, p << shift);
}

Extended Divide(Extended x, Extended y) noexcept {
  const Operand a = Unpack(x);
  const Operand b = Unpack(y);
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  const bool negative = a.negative != b.negative;
  if (a.cls == Class::kInfinity) {
    if (b.cls == Class::kInfinity) {
      Raise(kFpInvalid);
      return Indefinite();
    }
    if (b.denormal) Raise(kFpDenormal);
    return Infinity(negative);
  }
  if (b.cls == Class::kInfinity) {
    if (a.denormal) Raise(kFpDenormal);
    return Zero(negative);
  }
  if (b.cls == Class::kZero) {
    if (a.cls == Class::kZero) {
      Raise(kFpInvalid);
      return Indefinite();
    }
    // Division by zero takes precedence over a denormal dividend.
    Raise(kFpDivByZero);
    return Infinity(negative);
  }
  if (a.denormal || b.denormal) Raise(kFpDenormal);
  if (a.cls == Class::kZero) return Zero(negative);

  // The quotient of the significands lies in (1/2, 2). Its first 64 bits,
  // from bit 63 down, then 64 more, then a sticky bit for the remainder.
  const std::uint64_t sa = a.significand;
  const std::uint64_t sb = b.significand;
  const bool a_smaller = sa < sb;
  // sb has bit 63 set, and each dividend's upper half is below it.
  const WideQuotient first = a_smaller ? DivideNormalized(sa, 0, sb) : DivideNormalized(sa >> 1, sa << 63, sb);
  const WideQuotient second = DivideNormalized(first.remainder, 0, sb);
  const UInt128 m = (UInt128{first.quotient} << 64) | second.quotient | (second.remainder != 0 ? 1 : 0);
  return RoundPack(negative, a.exponent - b.exponent - (a_smaller ? 1 : 0), m);
}

enum class Order { kLess, kEqual, kGreater, kUnordered };

// Compares two operands the way fucomi (quiet) or fcomi (signalling) does.
Order Compare(Extended x, Extended y, bool signalling) noexcept {
  const Operand a = Unpack(x);
  const Operand b = Unpack(y);
  if (a.cls == Class::kUnsupported || b.cls == Class::kUnsupported || a.cls == Class::kSignalingNaN ||
      b.cls == Class::kSignalingNaN) {
    Raise(kFpInvalid);
    return Order::kUnordered;
  }
  if (a.cls == Class::kQuietNaN || b.cls == Class::kQuietNaN) {
    if (signalling) Raise(kFpInvalid);
    return Order::kUnordered;
  }
  if (a.denormal || b.denormal) Raise(kFpDenormal);
  const bool a_zero = a.cls == Class::kZero;
  const bool b_zero = b.cls == Class::kZero;
  if (a_zero && b_zero) return Order::kEqual;
  if (a_zero) return b.negative ? Order::kGreater : Order::kLess;
  if (b_zero) return a.negative ? Order::kLess : Order::kGreater;
  if (a.negative != b.negative) return a.negative ? Order::kLess : Order::kGreater;
  // Same sign: order the magnitudes, infinities above every finite value.
  Order magnitude = Order::kEqual;
  const bool a_inf = a.cls == Class::kInfinity;
  const bool b_inf = b.cls == Class::kInfinity;
  if (a_inf || b_inf) {
    magnitude = a_inf == b_inf ? Order::kEqual : (a_inf ? Order::kGreater : Order::kLess);
  } else if (a.exponent != b.exponent) {
    magnitude = a.exponent < b.exponent ? Order::kLess : Order::kGreater;
  } else if (a.significand != b.significand) {
    magnitude = a.significand < b.significand ? Order::kLess : Order::kGreater;
  }
  if (!a.negative || magnitude == Order::kEqual) return magnitude;
  return magnitude == Order::kLess ? Order::kGreater : Order::kLess;
}

// The integer nearest to a finite non-zero magnitude significand x
// 2^(exponent - 63) with exponent < 63, ties to even; sets `inexact` when
// that changes the value. The result is at most 2^63.
std::uint64_t RoundMagnitudeToInteger(int exponent, std::uint64_t significand, bool& inexact) noexcept {
  if (exponent < -1) {
    inexact = true;  // below one half
    return 0;
  }
  const int k = 63 - exponent;  // fraction bits, 1 to 64
  const std::uint64_t kept = k == 64 ? 0 : significand >> k;
  const std::uint64_t rem = k == 64 ? significand : significand & ((1ULL << k) - 1);
  inexact = rem != 0;
  return kept + (RoundsUp(rem, 1ULL << (k - 1), kept) ? 1 : 0);
}

}  // namespace

unsigned FpFlags() noexcept { return t_flags; }
void ClearFpFlags() noexcept { t_flags = 0; }

Extended Extended::FromInt(std::int64_t i) noexcept {
  if (i == 0) return Zero(false);
  const bool negative = i < 0;
  // Two's complement negation in unsigned arithmetic also covers INT64_MIN.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
  const int shift = std::countl_zero(magnitude);
  return Pack(negative, static_cast<unsigned>(kBias + 63 - shift), magnitude << shift);
}

Extended Extended::FromDouble(double d) noexcept {
  const auto bits = BitCast<std::uint64_t>(d);
  const bool negative = (bits >> 63) != 0;
  const unsigned biased = static_cast<unsigned>(bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    // The payload keeps its place below the integer bit.
    const Operand nan{(fraction >> 51) ? Class::kQuietNaN : Class::kSignalingNaN, negative, false, 0,
                      kIntegerBit | (fraction << 11)};
    if (nan.cls == Class::kSignalingNaN) Raise(kFpInvalid);
    return Quieted(nan);
  }
  if (biased == 0) {
    if (fraction == 0) return Zero(negative);
    Raise(kFpDenormal);
    const int shift = std::countl_zero(fraction);
    // fraction x 2^-1074, normalized: its top bit is worth 2^(-1074 + 63 - shift).
    return Pack(negative, static_cast<unsigned>(kBias - 1011 - shift), fraction << shift);
  }
  return Pack(negative, static_cast<unsigned>(kBias - 1023) + biased, kIntegerBit | (fraction << 11));
}

double Extended::ToDouble() const noexcept {
  constexpr std::uint64_t kDoubleSign = 1ULL << 63;
  constexpr std::uint64_t kDoubleFraction = (1ULL << 52) - 1;
  constexpr std::uint64_t kDoubleQuiet = 1ULL << 51;
  constexpr std::uint64_t kDoubleInfinity = 0x7FFULL << 52;
  const Operand a = Unpack(*this);
  const std::uint64_t sign = a.negative ? kDoubleSign : 0;
  std::uint64_t bits = 0;
  switch (a.cls) {
    case Class::kUnsupported:
      Raise(kFpInvalid);
      bits = kDoubleSign | kDoubleInfinity | kDoubleQuiet;
      break;
    case Class::kSignalingNaN:
      Raise(kFpInvalid);
      [[fallthrough]];
    case Class::kQuietNaN:
      // The top of the payload survives; the rest is cut off.
      bits = sign | kDoubleInfinity | kDoubleQuiet | ((a.significand >> 11) & kDoubleFraction);
      break;
    case Class::kInfinity:
      bits = sign | kDoubleInfinity;
      break;
    case Class::kZero:
      bits = sign;
      break;
    case Class::kFinite: {
      // No denormal-operand flag here: fst does not raise it.
      const Rounded r = Round<kDoubleFormat>(a.exponent, UInt128{a.significand} << 64);
      if (r.overflow) {
        bits = sign | kDoubleInfinity;
      } else {
        bits = sign | (static_cast<std::uint64_t>(r.biased) << 52) | (r.significand & kDoubleFraction);
      }
      break;
    }
  }
  return BitCast<double>(bits);
}

std::int64_t Extended::ToInt64() const noexcept {
  constexpr std::int64_t kIntegerIndefinite = INT64_MIN;
  const Operand a = Unpack(*this);
  if (a.cls == Class::kZero) return 0;
  if (a.cls != Class::kFinite || a.exponent > 63) {
    Raise(kFpInvalid);
    return kIntegerIndefinite;
  }
  std::uint64_t magnitude = a.significand;
  bool inexact = false;
  if (a.exponent < 63) magnitude = RoundMagnitudeToInteger(a.exponent, a.significand, inexact);
  // The range is checked after rounding: only -2^63 reaches bit 63.
  if ((magnitude & kIntegerBit) != 0 && !(a.negative && magnitude == kIntegerBit)) {
    Raise(kFpInvalid);
    return kIntegerIndefinite;
  }
  if (inexact) Raise(kFpInexact);
  return a.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

Extended Extended::RoundToInteger() const noexcept {
  const Operand a = Unpack(*this);
  switch (a.cls) {
    case Class::kUnsupported:
      Raise(kFpInvalid);
      return Indefinite();
    case Class::kSignalingNaN:
      Raise(kFpInvalid);
      return Quieted(a);
    case Class::kQuietNaN:
    case Class::kInfinity:
    case Class::kZero:
      return *this;
    case Class::kFinite:
      break;
  }
  if (a.denormal) Raise(kFpDenormal);
  if (a.exponent >= 63) return *this;  // already integral
  bool inexact = false;
  const std::uint64_t magnitude = RoundMagnitudeToInteger(a.exponent, a.significand, inexact);
  if (inexact) Raise(kFpInexact);
  if (magnitude == 0) return Zero(a.negative);
  const int shift = std::countl_zero(magnitude);
  return Pack(a.negative, static_cast<unsigned>(kBias + 63 - shift), magnitude << shift);
}

Extended operator+(Extended a, Extended b) noexcept { return Add(a, b, false); }
Extended operator-(Extended a, Extended b) noexcept { return Add(a, b, true); }
Extended operator*(Extended a, Extended b) noexcept { return Multiply(a, b); }
Extended operator/(Extended a, Extended b) noexcept { return Divide(a, b); }

bool operator==(Extended a, Extended b) noexcept { return Compare(a, b, false) == Order::kEqual; }
bool operator<(Extended a, Extended b) noexcept { return Compare(a, b, true) == Order::kLess; }
bool operator<=(Extended a, Extended b) noexcept {
  const Order o = Compare(a, b, true);
  return o == Order::kLess || o == Order::kEqual;
}
bool operator>(Extended a, Extended b) noexcept { return Compare(a, b, true) == Order::kGreater; }
bool operator>=(Extended a, Extended b) noexcept {
  const Order o = Compare(a, b, true);
  return o == Order::kGreater || o == Order::kEqual;
}

}  // namespace budget::soft

// The extended value in software: the 80-bit x87 format and its arithmetic
// computed with 64-bit and 128-bit integers only.
//
// Every result and every raised flag is the one the x87 unit gives under the
// standing control word 0x037F (64-bit precision, round to nearest, all
// exceptions masked), non-canonical encodings included:
//   * unnormals, pseudo-infinities and pseudo-NaNs are unsupported operands:
//     invalid, with the real indefinite NaN as result;
//   * pseudo-denormals count as denormal operands of biased exponent 1;
//   * a signalling NaN operand is invalid and comes back quieted; of two
//     NaNs a quiet one wins, then the larger significand, then the positive;
//   * results below the normal range are rounded once, at the position of
//     the smallest subnormal; underflow is flagged only for a result that is
//     inexact and tiny after rounding;
//   * a denormal operand is flagged unless a NaN, an unsupported operand or a
//     division by zero takes precedence.
//
// The unit keeps no settings beyond the standing ones, so FpControl is empty;
// the sticky flags live in a thread_local with the bit values of FpFlag
// (extended.h).
//
// The header stands alone (extended.h includes it when this backend is
// chosen), so that a build on the native backend can compile and test it
// side by side with the x87 unit.
#pragma once

#include <cstdint>

namespace budget::soft {

struct FpControl {};

inline FpControl SaveFpControl() noexcept { return {}; }
inline void RestoreFpControl(const FpControl&) noexcept {}
inline void InstallStandardFpControl() noexcept {}

// The sticky flags raised on this thread since they were last cleared.
unsigned FpFlags() noexcept;
void ClearFpFlags() noexcept;

class Extended {
 public:
  constexpr Extended() noexcept = default;

  static constexpr Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) noexcept {
    Extended e;
    e.sign_exponent_ = sign_exponent;
    e.significand_ = significand;
    return e;
  }
  constexpr std::uint16_t SignExponent() const noexcept { return sign_exponent_; }
  constexpr std::uint64_t Significand() const noexcept { return significand_; }

  // Exact for every 64-bit integer; raises nothing.
  static Extended FromInt(std::int64_t i) noexcept;
  // Exact for every double (fld m64): a subnormal double raises kFpDenormal,
  // a signalling NaN kFpInvalid and comes back quieted.
  static Extended FromDouble(double d) noexcept;

  // Rounded to nearest double, ties to even, gradually to subnormal doubles;
  // beyond the double range: infinity with kFpOverflow (fst m64).
  double ToDouble() const noexcept;

  // Rounded to the nearest integer, ties to even; a NaN, an infinity or a
  // value beyond the int64 range after rounding gives INT64_MIN with
  // kFpInvalid (fistp m64).
  std::int64_t ToInt64() const noexcept;

  // Rounded to an integral extended value, nearest, ties to even; inexact
  // when that changes the value (frndint).
  Extended RoundToInteger() const noexcept;

  // Sign operations touch the sign bit only and raise nothing.
  constexpr Extended operator-() const noexcept { return FromBits(sign_exponent_ ^ kSignBit, significand_); }
  constexpr Extended Abs() const noexcept { return FromBits(sign_exponent_ & ~kSignBit, significand_); }
  constexpr bool SignBit() const noexcept { return (sign_exponent_ & kSignBit) != 0; }

  friend Extended operator+(Extended a, Extended b) noexcept;
  friend Extended operator-(Extended a, Extended b) noexcept;
  friend Extended operator*(Extended a, Extended b) noexcept;
  friend Extended operator/(Extended a, Extended b) noexcept;

  // IEEE comparisons: -0 equals +0, a NaN is unordered with everything.
  // == is quiet (fucomi: only a signalling NaN or an unsupported operand is
  // invalid); the ordered ones signal on every NaN (fcomi).
  friend bool operator==(Extended a, Extended b) noexcept;
  friend bool operator<(Extended a, Extended b) noexcept;
  friend bool operator<=(Extended a, Extended b) noexcept;
  friend bool operator>(Extended a, Extended b) noexcept;
  friend bool operator>=(Extended a, Extended b) noexcept;

 private:
  static constexpr std::uint16_t kSignBit = 0x8000;

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

}  // namespace budget::soft

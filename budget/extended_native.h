// The extended value on the x87 unit: g++'s and clang's `long double` on x86.
//
// Each operation is ordinary `long double` arithmetic whose result passes
// through an empty volatile asm before it is handed back. The asm pins the
// operation in program order against the equally volatile status-word reads
// below, so a flag test always sees the operation before it and never one
// after it; -frounding-math (set on every target that uses this header)
// keeps the compiler from folding inexact constant expressions.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

#include "extended_bits.h"

#if !(defined(__x86_64__) || defined(__i386__))
#error "the native extended backend needs the x87 unit; build with BUDGET_SOFT_EXTENDED"
#endif

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 format with a 64-bit significand");
static_assert(LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "long double must have the 15-bit exponent of the x87 format");

namespace budget::x87 {

namespace native_detail {

inline long double Settle(long double x) noexcept {
  asm volatile("" : "+t"(x));
  return x;
}

// The same for a comparison: its outcome is in hand before a later flag read.
inline bool Settled(bool outcome) noexcept {
  asm volatile("" : : "r"(outcome));
  return outcome;
}

}  // namespace native_detail

// The caller's x87 control word, saved by SaveFpControl.
struct FpControl {
  std::uint16_t control_word;
};

// 64-bit precision (PC = 11), round to nearest (RC = 00), all six masked.
inline constexpr std::uint16_t kStandardX87ControlWord = 0x037F;

inline FpControl SaveFpControl() noexcept {
  FpControl c;
  asm volatile("fnstcw %0" : "=m"(c.control_word));
  return c;
}

// Loading the control word costs more than reading it, and it nearly always
// holds the wanted settings already.
inline void RestoreFpControl(const FpControl& c) noexcept {
  if (SaveFpControl().control_word != c.control_word) asm volatile("fldcw %0" : : "m"(c.control_word));
}

inline void InstallStandardFpControl() noexcept {
  RestoreFpControl(FpControl{kStandardX87ControlWord});
}

inline unsigned FpFlags() noexcept {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=am"(status));
  return status & 0x3Fu;
}

inline void ClearFpFlags() noexcept { asm volatile("fnclex"); }

class Extended {
 public:
  constexpr Extended() noexcept = default;

  static Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) noexcept {
    return Extended(LongDoubleOf({sign_exponent, significand}));
  }
  std::uint16_t SignExponent() const noexcept { return BitsOfLongDouble(v_).sign_exponent; }
  std::uint64_t Significand() const noexcept { return BitsOfLongDouble(v_).significand; }

  // Exact for every 64-bit integer and every double.
  static Extended FromInt(std::int64_t i) noexcept { return Extended(native_detail::Settle(static_cast<long double>(i))); }
  static Extended FromDouble(double d) noexcept { return Extended(native_detail::Settle(static_cast<long double>(d))); }

  // Rounded to nearest double, ties to even, gradually to subnormal doubles;
  // beyond the double range: infinity with kFpOverflow.
  double ToDouble() const noexcept {
    double d;
    asm volatile("fstpl %0" : "=m"(d) : "t"(v_) : "st");
    return d;
  }

  // Rounded to the nearest integer, ties to even; a NaN, an infinity or a
  // value beyond the int64 range gives INT64_MIN with kFpInvalid.
  std::int64_t ToInt64() const noexcept {
    std::int64_t i;
    asm volatile("fistpll %0" : "=m"(i) : "t"(v_) : "st");
    return i;
  }

  // Rounded to an integral extended value, nearest, ties to even.
  Extended RoundToInteger() const noexcept {
    long double x = v_;
    asm volatile("frndint" : "+t"(x));
    return Extended(x);
  }

  // Sign operations touch the sign bit only and raise nothing (the unit's
  // FCHS and FABS, which keep the value in its registers).
  Extended operator-() const noexcept { return Extended(native_detail::Settle(-v_)); }
  Extended Abs() const noexcept { return Extended(native_detail::Settle(__builtin_fabsl(v_))); }
  bool SignBit() const noexcept { return (SignExponent() & kExtendedSignBit) != 0; }

  friend Extended operator+(Extended a, Extended b) noexcept { return Extended(native_detail::Settle(a.v_ + b.v_)); }
  friend Extended operator-(Extended a, Extended b) noexcept { return Extended(native_detail::Settle(a.v_ - b.v_)); }
  friend Extended operator*(Extended a, Extended b) noexcept { return Extended(native_detail::Settle(a.v_ * b.v_)); }
  friend Extended operator/(Extended a, Extended b) noexcept { return Extended(native_detail::Settle(a.v_ / b.v_)); }

  // IEEE comparisons: -0 equals +0, a NaN is unordered with everything.
  // The ordering compares signal invalid on a quiet NaN as well.
  friend bool operator==(Extended a, Extended b) noexcept { return native_detail::Settled(a.v_ == b.v_); }
  friend bool operator<(Extended a, Extended b) noexcept { return native_detail::Settled(a.v_ < b.v_); }
  friend bool operator<=(Extended a, Extended b) noexcept { return native_detail::Settled(a.v_ <= b.v_); }
  friend bool operator>(Extended a, Extended b) noexcept { return native_detail::Settled(a.v_ > b.v_); }
  friend bool operator>=(Extended a, Extended b) noexcept { return native_detail::Settled(a.v_ >= b.v_); }

 private:
  explicit Extended(long double v) noexcept : v_(v) {}
  long double v_ = 0.0L;
};

}  // namespace budget::x87

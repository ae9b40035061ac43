// The 80-bit extended value and the floating-point state it is computed in.
//
// Every number of the link budget is an IEEE 754 double-extended value as
// the x86 floating-point unit holds it: 1 sign bit, a 15-bit exponent biased
// by 16383 and a 64-bit significand with an explicit integer bit. All of its
// arithmetic passes through this header, so that the backend can change
// without touching a caller:
//
//   x87   the x87 `long double` of g++ and clang on x86 (extended_native.h)
//   soft  our own integer implementation of the same format
//         (extended_soft.h), chosen where `long double` is another format
//             or when BUDGET_SOFT_EXTENDED forces it.
//
// Both backends share one contract:
//   * every operation rounds to a 64-bit significand, to nearest, ties to even,
//     and falls gradually to subnormal values below the normal range;
//   * every operation raises the sticky flags of the x87 unit (FpFlag) in the
//     thread's floating-point status, and traps nothing: an overflow gives an
//     infinity and raises kFpOverflow, and so on. Callers that treat a flag as
//     a failure test it after the operation (see fp_checked.h);
//   * operations are never reordered across FpFlags() / ClearFpFlags().
#pragma once

#include <cstdint>

#include "extended_bits.h"

namespace budget {

// The sticky exception flags, with the bit values of the x87 status word.
enum FpFlag : unsigned {
  kFpInvalid = 0x01,
  kFpDenormal = 0x02,
  kFpDivByZero = 0x04,
  kFpOverflow = 0x08,
  kFpUnderflow = 0x10,
  kFpInexact = 0x20,
};

// The flags that end a calculation: the operation that raises one must not
// store its result.
inline constexpr unsigned kFpFailureFlags = kFpInvalid | kFpDivByZero | kFpOverflow;

// The fields of the 80-bit pattern.
inline constexpr unsigned kExtendedExponentBias = 16383;
inline constexpr unsigned kExtendedExponentMask = 0x7FFF;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;
inline constexpr std::uint64_t kExtendedIntegerBit = 0x8000000000000000ULL;

}  // namespace budget

#if defined(BUDGET_SOFT_EXTENDED)
#include "extended_soft.h"
namespace budget {
namespace backend = soft;
// The software unit knows no other settings.
inline bool IsStandardFpControl(const soft::FpControl&) noexcept { return true; }
#else
#include "extended_native.h"
namespace budget {
namespace backend = x87;
inline bool IsStandardFpControl(const x87::FpControl& c) noexcept {
  return c.control_word == x87::kStandardX87ControlWord;
}
#endif

// The backend's interface, which callers use through these names only.
using backend::ClearFpFlags;
using backend::Extended;
using backend::FpControl;
using backend::FpFlags;
using backend::InstallStandardFpControl;
using backend::RestoreFpControl;
using backend::SaveFpControl;

inline Extended FromBits(ExtendedBits b) noexcept { return Extended::FromBits(b.sign_exponent, b.significand); }
inline ExtendedBits BitsOf(Extended e) noexcept { return {e.SignExponent(), e.Significand()}; }

// Installs the standing settings for its lifetime (64-bit precision, round to
// nearest, every exception masked) and clears the flags; restores the
// caller's control settings and clears the flags again when it ends, however
// it ends.
class FpSettingsScope {
 public:
  FpSettingsScope() noexcept : saved_(SaveFpControl()) {
    InstallStandardFpControl();
    ClearFpFlags();
  }
  ~FpSettingsScope() {
    ClearFpFlags();
    RestoreFpControl(saved_);
  }
  FpSettingsScope(const FpSettingsScope&) = delete;
  FpSettingsScope& operator=(const FpSettingsScope&) = delete;

 private:
  FpControl saved_;
};

// Installs the standing settings for its lifetime only where the caller's
// differ, the cheap way for a conversion to compute under them whatever its
// caller set. Where it installed them it clears the flags before putting
// the caller's settings back, however it ends, so that a caller's unmasked
// exception cannot trap on what was raised under the standing ones; under
// the standing settings it touches nothing.
class StandingFpSettings {
 public:
  StandingFpSettings() noexcept : saved_(SaveFpControl()), standing_(IsStandardFpControl(saved_)) {
    if (!standing_) InstallStandardFpControl();
  }
  ~StandingFpSettings() {
    if (!standing_) {
      ClearFpFlags();
      RestoreFpControl(saved_);
    }
  }
  StandingFpSettings(const StandingFpSettings&) = delete;
  StandingFpSettings& operator=(const StandingFpSettings&) = delete;

 private:
  FpControl saved_;
  bool standing_;  // the caller's settings are the standing ones
};

}  // namespace budget

// Arithmetic that treats overflow, division by zero and invalid operation as
// failures. Each helper runs one operation with the failure flags clear,
// and when the operation raised one it throws before the result is stored,
// leaving the flags clear again, so that the next calculation starts from
// the standing state.
#pragma once

#include "errors.h"
#include "extended.h"

namespace budget {

[[noreturn]] void ThrowFpFailure(unsigned flags);

// Throws for the failure flags raised since they were last clear.
inline void CheckFpFailure() {
  const unsigned flags = FpFlags();
  if (flags & kFpFailureFlags) ThrowFpFailure(flags);
}

inline Extended CheckedAdd(Extended a, Extended b) {
  const Extended r = a + b;
  CheckFpFailure();
  return r;
}
inline Extended CheckedSub(Extended a, Extended b) {
  const Extended r = a - b;
  CheckFpFailure();
  return r;
}
inline Extended CheckedMul(Extended a, Extended b) {
  const Extended r = a * b;
  CheckFpFailure();
  return r;
}
inline double CheckedToDouble(Extended a) {
  const double r = a.ToDouble();
  CheckFpFailure();
  return r;
}

}  // namespace budget

/*
 * Turns raised failure flags into one exception.
 */
#include "fp_checked.h"

namespace budget {

void ThrowFpFailure(unsigned flags) {
  // Must come first, since every path below throws.
  ClearFpFlags();
  if (flags & kFpInvalid) throw EInvalidOp();
  if (flags & kFpDivByZero) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace budget

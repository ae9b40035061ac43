#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/fp_checked.h"
#include "test_support.h"

namespace budget {
namespace {

const Extended kLargest = Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);

TEST(CheckedArithmetic, OverflowThrowsAndLeavesNoFlag) {
  ClearFpFlags();
  EXPECT_THROW(CheckedMul(kLargest, Extended::FromInt(2)), EOverflow);
  EXPECT_EQ(FpFlags(), 0u);
  EXPECT_THROW(CheckedAdd(kLargest, kLargest), EOverflow);
  EXPECT_EQ(FpFlags(), 0u);
  EXPECT_THROW(CheckedToDouble(Extended::FromInt(1) * kLargest), EOverflow);
  EXPECT_EQ(FpFlags(), 0u);
}

TEST(CheckedArithmetic, UnderflowAndInexactAreNoFailures) {
  const Extended tiny = Extended::FromBits(0x0001, 0x8000000000000000);
  ClearFpFlags();
  const Extended subnormal = CheckedMul(tiny, Extended::FromInt(1) / Extended::FromInt(3));
  EXPECT_EQ(subnormal.SignExponent() & kExtendedExponentMask, 0);
  EXPECT_NE(subnormal.Significand(), 0u);
  const double zero = CheckedToDouble(tiny);
  EXPECT_EQ(zero, 0.0);
  ClearFpFlags();
}

// After a failure the next operation runs as if none had happened.
TEST(CheckedArithmetic, AFailureLeavesTheNextOperationUnaffected) {
  ClearFpFlags();
  EXPECT_THROW(CheckedSub(-kLargest, kLargest), EOverflow);
  const Extended sum = CheckedAdd(Extended::FromInt(2), Extended::FromInt(3));
  EXPECT_EQ(BitsOf(sum), NearestTo("5"));
}

// The running value of a long text overflows before the scaling brings it
// back: refused, and the overflow leaves no flag for the next operation.
TEST(ParseSettings, RaisesNoFailureFlagAndARefusalLeavesNone) {
  ScopedDecimalMark comma(",");
  ClearFpFlags();
  ParseDecimalText("1E4932");
  ParseDecimalText("0,1");
  EXPECT_EQ(FpFlags() & kFpFailureFlags, 0u);
  (void)(Extended::FromInt(1) / Extended::FromInt(3));  // raises inexact
  EXPECT_THROW(ParseDecimalText(std::string(5000, '9') + "E-100"), EConvertError);
  EXPECT_EQ(FpFlags(), 0u);
  EXPECT_THROW(ParseDecimalText("1E4999"), EConvertError);
  EXPECT_EQ(FpFlags(), 0u);
}

#if !defined(BUDGET_SOFT_EXTENDED)
// The x87 control word is the one setting a caller can change: the parse
// works under its own and gives the caller's back.
std::uint16_t ControlWord() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void LoadControlWord(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

TEST(ParseSettings, RunsUnderItsOwnSettingsAndRestoresTheCallers) {
  ScopedDecimalMark comma(",");
  const std::uint16_t standing = ControlWord();
  // 53-bit precision, round up, overflow unmasked.
  const std::uint16_t callers = (standing & ~0x0F3Fu) | 0x0200u | 0x0800u | 0x0037u;
  LoadControlWord(callers);
  const ExtendedBits tenth = BitsOf(ParseDecimalText("0,1"));
  bool refused = false;
  try {
    ParseDecimalText("1E4999");
  } catch (const EConvertError&) {
    refused = true;
  }
  const std::uint16_t after = ControlWord();
  LoadControlWord(standing);
  EXPECT_EQ(tenth, NearestTo("0.1"));
  EXPECT_TRUE(refused);
  EXPECT_EQ(after, callers);
}

// A caller that unmasks inexact must not find the parse's inexact pending:
// its next operation would trap.
TEST(ParseSettings, LeavesNothingPendingForACallerThatUnmasksInexact) {
  ScopedDecimalMark comma(",");
  const std::uint16_t standing = ControlWord();
  ClearFpFlags();
  LoadControlWord(static_cast<std::uint16_t>(standing & ~0x0020u));
  const ExtendedBits tenth = BitsOf(ParseDecimalText("0,1"));
  const unsigned flags = FpFlags();
  const Extended exact = Extended::FromInt(2) + Extended::FromInt(3);  // traps on a pending inexact
  LoadControlWord(standing);
  EXPECT_EQ(tenth, NearestTo("0.1"));
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(BitsOf(exact), NearestTo("5"));
}
#endif

}  // namespace
}  // namespace budget

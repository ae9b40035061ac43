#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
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

// Formatting computes under the standing settings whatever the caller's, and
// gives the caller's back with nothing pending: a caller with 53-bit
// precision used to get other digits for about 1.5 % of values, and one that
// unmasked the precision exception ended with SIGFPE on the first inexact
// step. The values take each way through the conversion: whole, within the
// exact powers of ten, and beyond them at either end.
struct CallerSettings {
  const char* tag;
  std::uint16_t control_word;
};

std::ostream& operator<<(std::ostream& os, const CallerSettings& c) { return os << c.tag; }

class FormatUnderCallerSettings : public testing::TestWithParam<CallerSettings> {};

TEST_P(FormatUnderCallerSettings, WritesTheStandingDigitsAndRestoresTheCallers) {
  ScopedDecimalMark comma(",");
  const std::uint16_t standing = ControlWord();
  const std::uint16_t callers = GetParam().control_word;
  const ExtendedBits values[] = {
      {0x3FFB, 0xCCCCCCCCCCCCCCCD},  // 0,1
      {0x4002, 0xA000000000000000},  // 10
      {0x3FFF, 0xA5D601951A58A5CA},  // 1,29559345035949, 1,2955934503595 at 53 bits
      {0x4004, 0xFB46E7711EFE6896},  // 62,8192422557036, ...037 at 53 bits
      {0x3FE7, 0x8E61BD8674B6331B},  // 6,63016914275146E-8, ...145 at 53 bits
      {0x40B5, 0x96733F4FFBC1E5BD},  // 7,20513241752427E54, ...426 at 53 bits
      {0x3F29, 0xC4B34F04E23C0C5E},  // 5,83681939475344E-65, ...343 at 53 bits
  };
  for (const ExtendedBits& bits : values) {
    const Extended v = FromBits(bits);
    const std::string expected = FormatDecimalText(v);
    ClearFpFlags();
    LoadControlWord(callers);
    const std::string text = FormatDecimalText(v);
    const std::uint16_t after = ControlWord();
    const unsigned flags = FpFlags();
    const Extended exact = Extended::FromInt(2) + Extended::FromInt(3);  // traps on a pending unmasked flag
    LoadControlWord(standing);
    EXPECT_EQ(text, expected) << bits;
    EXPECT_EQ(after, callers) << bits;
    EXPECT_EQ(flags & ~callers & 0x3Fu, 0u) << bits;  // nothing raised that the caller unmasked
    EXPECT_EQ(BitsOf(exact), NearestTo("5"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ControlWords, FormatUnderCallerSettings,
    testing::Values(CallerSettings{"precision_53_bits", 0x027F},
                    CallerSettings{"precision_24_bits_round_toward_zero", 0x0C7F},
                    CallerSettings{"round_up", 0x0B7F},
                    CallerSettings{"precision_exception_unmasked", 0x035F},
                    CallerSettings{"every_exception_unmasked_53_bits", 0x0240}),
    TagName());
#endif

}  // namespace
}  // namespace budget

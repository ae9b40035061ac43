// Hand-built cases at the edges of the format, from exact bit patterns, with
// the result and flags the x87 unit gives. Both backends must give exactly
// that: the table pins the unit's behaviour in writing, and checks the
// software backend even where a random sweep rarely lands, and on targets
// without the unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "budget/extended.h"
#include "operation.h"
#include "test_support.h"

namespace budget::extended_test {
namespace {

// Pins the result and flags of single operations on hand-chosen bit patterns. Each row of the
// table names an operation, its operands and the one outcome accepted, built from the named
// patterns and the small packing helpers below. The value-parameterized fixture turns each row
// into one test per backend: the software test is built on every target, the x87 test only where
// BUDGET_X87_LONG_DOUBLE is defined. Both compare against the same row, so changing an expectation
// changes it for both backends. The tests share no mutable state and can run in any order.
struct BoundaryCase {
  const char* tag;
  Operation op;
  Operands in;
  Outcome expected;
};

// Short names keep the rows readable. A row lists the exact set of flags, so 0 means that the
// operation must raise none.
constexpr unsigned I = kFpInvalid;
// Concerns a denormal operand, not a denormal result: the smallest normal times 2^-63 gives a
// subnormal with no flag at all. Not every operation reports it either: rounding kMinSubnormal to
// an integral value does, while storing it to double or int64 does not.
constexpr unsigned D = kFpDenormal;
constexpr unsigned Z = kFpDivByZero;
constexpr unsigned O = kFpOverflow;
// Appears only together with P in the table: a subnormal result that is exact raises neither.
constexpr unsigned U = kFpUnderflow;
constexpr unsigned P = kFpInexact;

// Named patterns; a trailing n is the negative.
constexpr ExtendedBits kZero{0x0000, 0};
constexpr ExtendedBits kZeroN{0x8000, 0};
// The first field holds the sign in bit 15 and the exponent biased by 16383; the second holds the
// significand, whose integer bit is stored explicitly as bit 63. A normal value is significand x
// 2^(biased - 16383 - 63), here 2^63 x 2^-63 = 1.
constexpr ExtendedBits kOne{0x3FFF, 0x8000000000000000};
constexpr ExtendedBits kOneN{0xBFFF, 0x8000000000000000};
constexpr ExtendedBits kOnePlusUlp{0x3FFF, 0x8000000000000001};        // 1 + 2^-63
// Half the spacing just above one, so adding it to one lands exactly on a tie. One has an even
// significand and stays; kOnePlusUlp has an odd one and moves up to ...02.
constexpr ExtendedBits kHalfUlpOfOne{0x3FBF, 0x8000000000000000};      // 2^-64
// A quarter of the spacing just below one, which is 2^-64, half of the spacing above. Subtracting
// it from one therefore rounds back to one; 2^-64 would give an exact result instead.
constexpr ExtendedBits kQuarterUlpOfOne{0x3FBD, 0x8000000000000000};   // 2^-66
constexpr ExtendedBits kUlpOfOne{0x3FC0, 0x8000000000000000};          // 2^-63
constexpr ExtendedBits kMax{0x7FFE, 0xFFFFFFFFFFFFFFFF};
// The exponent is 64 below that of kMax, which makes this half its last place. The significand of
// kMax is all ones and so odd, hence the tie rounds up and overflows.
constexpr ExtendedBits kHalfUlpOfMax{0x7FBE, 0x8000000000000000};
// The next value below kHalfUlpOfMax, so that the two sums with kMax sit on either side of the
// overflow threshold.
constexpr ExtendedBits kBelowHalfUlpOfMax{0x7FBD, 0xFFFFFFFFFFFFFFFF};
constexpr ExtendedBits kMinNormal{0x0001, 0x8000000000000000};
// An exponent field of 0 scales like a field of 1, so bit 0 is worth 2^(1 - 16383 - 63) =
// 2^-16445. For the same reason kMaxSubnormal plus this is exactly kMinNormal.
constexpr ExtendedBits kMinSubnormal{0x0000, 0x0000000000000001};
constexpr ExtendedBits kMaxSubnormal{0x0000, 0x7FFFFFFFFFFFFFFF};
// The integer bit is set although the exponent field is 0. As that field scales like 1, the value
// equals kMinNormal, but as an operand it still raises D.
constexpr ExtendedBits kPseudoDenormal{0x0000, 0x8000000000000000};
constexpr ExtendedBits kInf{0x7FFF, 0x8000000000000000};
constexpr ExtendedBits kInfN{0xFFFF, 0x8000000000000000};
// The quiet NaN with the sign set and no payload, expected from invalid operations that have no
// NaN operand to pass on, such as infinity minus infinity.
constexpr ExtendedBits kIndefinite{0xFFFF, 0xC000000000000000};
constexpr ExtendedBits kQuiet1{0x7FFF, 0xC000000000000001};
// Differs from kQuiet1 in the sign alone, so only the last tie-break between NaNs can decide
// between them.
constexpr ExtendedBits kQuiet1N{0xFFFF, 0xC000000000000001};
constexpr ExtendedBits kQuiet2{0x7FFF, 0xC000000000000002};
// Bit 62 clear with a nonzero fraction makes a NaN signalling. Quieting sets that bit and keeps
// the payload: 0x8000000000000001 becomes 0xC000000000000001.
constexpr ExtendedBits kSignaling1{0x7FFF, 0x8000000000000001};
constexpr ExtendedBits kSignaling3{0x7FFF, 0x8000000000000003};
// A nonzero exponent field with the integer bit clear. This and the two pseudo patterns below are
// invalid operands, answered with kIndefinite in arithmetic.
constexpr ExtendedBits kUnnormal{0x3FFF, 0x4000000000000000};
constexpr ExtendedBits kPseudoInfinity{0x7FFF, 0x0000000000000000};
constexpr ExtendedBits kPseudoNaN{0x7FFF, 0x4000000000000000};

Outcome Ext(ExtendedBits r, unsigned flags) { return {r.sign_exponent, r.significand, flags}; }
// For results that are not extended values: the bits of a double, an int64 in two's complement, or
// 0 or 1 from a comparison. The bits alone can be ambiguous: 0x8000000000000000 is both the exact
// int64 minimum and the answer to an invalid conversion, and only the flags tell them apart.
Outcome Value(std::uint64_t v, unsigned flags) { return {0, v, flags}; }
// The order matters: a is the minuend, the dividend or the left side of a comparison.
Operands Two(ExtendedBits a, ExtendedBits b) { return {a, b}; }
Operands One(ExtendedBits a) { return {a, {}}; }
// Carries the source bits of a load in the significand field, the same layout
// OperandSource::Next() uses. Raw(1) loaded as a double is 2^-1074, which gives the biased
// exponent 16383 - 1074 = 0x3BCD.
Operands Raw(std::uint64_t bits) { return {{0, bits}, {}}; }

// Tininess is judged after rounding to 64 bits with an unbounded exponent, which separates two
// rows that both end at kMinNormal. In units of kMinNormal, multiply_rounds_up_to_smallest_normal
// has the product 1 - 2^-126, which rounds to 1 and is not tiny: P alone. In
// multiply_tiny_after_rounding the product 1 - 2^-64 fits 64 bits and stays tiny; only the
// narrower subnormal spacing makes it a tie that rounds up: U and P.
const BoundaryCase kCases[] = {
    // Rounding of sums: ties go to the even neighbour.
    {"add_tie_to_even_down", Operation::kAdd, Two(kOne, kHalfUlpOfOne), Ext(kOne, P)},
    {"add_tie_to_even_up", Operation::kAdd, Two(kOnePlusUlp, kHalfUlpOfOne), Ext({0x3FFF, 0x8000000000000002}, P)},
    {"subtract_below_half_ulp", Operation::kSubtract, Two(kOne, kQuarterUlpOfOne), Ext(kOne, P)},
    {"subtract_exact_cancellation", Operation::kSubtract, Two(kOnePlusUlp, kOne), Ext(kUlpOfOne, 0)},
    {"subtract_equal_gives_positive_zero", Operation::kSubtract, Two(kOneN, kOneN), Ext(kZero, 0)},
    {"add_negative_zeros", Operation::kAdd, Two(kZeroN, kZeroN), Ext(kZeroN, 0)},
    {"add_subnormals_exact", Operation::kAdd, Two(kMaxSubnormal, kMinSubnormal), Ext(kMinNormal, D)},
    {"add_overflow_on_tie", Operation::kAdd, Two(kMax, kHalfUlpOfMax), Ext(kInf, O | P)},
    {"add_just_below_overflow", Operation::kAdd, Two(kMax, kBelowHalfUlpOfMax), Ext(kMax, P)},
    {"subtract_infinities", Operation::kSubtract, Two(kInf, kInf), Ext(kIndefinite, I)},

    // Products at and below the normal range.
    {"multiply_to_smallest_subnormal", Operation::kMultiply, Two(kMinNormal, kUlpOfOne), Ext(kMinSubnormal, 0)},
    {"multiply_half_smallest_subnormal_tie", Operation::kMultiply, Two(kMinNormal, kHalfUlpOfOne), Ext(kZero, U | P)},
    {"multiply_above_half_smallest_subnormal", Operation::kMultiply, Two({0x0001, 0x8000000000000001}, kHalfUlpOfOne),
     Ext(kMinSubnormal, U | P)},
    {"multiply_exact_subnormal_no_underflow", Operation::kMultiply, Two(kMinNormal, {0x3FFE, 0xFFFFFFFFFFFFFFFE}),
     Ext({0x0000, 0x7FFFFFFFFFFFFFFF}, 0)},
    // Tiny before rounding but not after: inexact without underflow.
    {"multiply_rounds_up_to_smallest_normal", Operation::kMultiply,
     Two({0x0001, 0xFFFFFFFFFFFFFFFE}, {0x3FFE, 0x8000000000000001}), Ext(kMinNormal, P)},
    {"multiply_tiny_after_rounding", Operation::kMultiply, Two(kMinNormal, {0x3FFE, 0xFFFFFFFFFFFFFFFF}),
     Ext(kMinNormal, U | P)},
    {"multiply_overflow", Operation::kMultiply, Two(kMax, kMax), Ext(kInf, O | P)},
    {"multiply_negative_zero", Operation::kMultiply, Two(kZeroN, kOne), Ext(kZeroN, 0)},
    {"multiply_zero_by_infinity", Operation::kMultiply, Two(kZero, kInf), Ext(kIndefinite, I)},
    {"multiply_denormal_by_zero", Operation::kMultiply, Two(kMinSubnormal, kZero), Ext(kZero, D)},

    // Quotients: division by zero outranks a denormal dividend.
    {"divide_by_zero", Operation::kDivide, Two(kOne, kZeroN), Ext(kInfN, Z)},
    {"divide_denormal_by_zero", Operation::kDivide, Two(kMinSubnormal, kZero), Ext(kInf, Z)},
    {"divide_zero_by_zero", Operation::kDivide, Two(kZero, kZero), Ext(kIndefinite, I)},
    {"divide_infinity_by_zero", Operation::kDivide, Two(kInf, kZero), Ext(kInf, 0)},
    {"divide_one_by_denormal_overflows", Operation::kDivide, Two(kOne, kMinSubnormal), Ext(kInf, D | O | P)},
    {"divide_exact_shift_to_subnormal", Operation::kDivide, Two(kMinNormal, {0x4000, 0x8000000000000000}),
     Ext({0x0000, 0x4000000000000000}, 0)},

    // NaNs: a quiet one beats a signalling one, then the larger significand,
    // then the positive sign; a signalling one comes back quieted.
    {"nan_larger_significand", Operation::kAdd, Two(kQuiet1, kQuiet2), Ext(kQuiet2, 0)},
    {"nan_quiet_beats_signalling", Operation::kAdd, Two(kSignaling3, kQuiet2), Ext(kQuiet2, I)},
    {"nan_two_signalling", Operation::kMultiply, Two(kSignaling1, kSignaling3), Ext({0x7FFF, 0xC000000000000003}, I)},
    {"nan_equal_payloads_positive_wins", Operation::kSubtract, Two(kQuiet1N, kQuiet1), Ext(kQuiet1, 0)},
    {"nan_signalling_quieted", Operation::kDivide, Two(kOne, kSignaling1), Ext({0x7FFF, 0xC000000000000001}, I)},
    {"nan_hides_denormal_operand", Operation::kAdd, Two(kQuiet1, kMinSubnormal), Ext(kQuiet1, 0)},

    // Encodings the unit no longer supports, and the pseudo-denormal it does.
    {"unnormal_operand", Operation::kAdd, Two(kUnnormal, kOne), Ext(kIndefinite, I)},
    {"pseudo_infinity_operand", Operation::kMultiply, Two(kPseudoInfinity, kOne), Ext(kIndefinite, I)},
    {"pseudo_nan_beats_nan", Operation::kAdd, Two(kQuiet1, kPseudoNaN), Ext(kIndefinite, I)},
    {"pseudo_denormal_normalized", Operation::kAdd, Two(kPseudoDenormal, kZero), Ext(kMinNormal, D)},

    // Comparisons: == is quiet, the ordered ones signal on a quiet NaN.
    {"equal_signed_zeros", Operation::kEqual, Two(kZero, kZeroN), Value(1, 0)},
    {"equal_quiet_nan_is_quiet", Operation::kEqual, Two(kQuiet1, kQuiet1), Value(0, 0)},
    {"equal_signalling_nan_invalid", Operation::kEqual, Two(kSignaling1, kOne), Value(0, I)},
    {"less_quiet_nan_invalid", Operation::kLess, Two(kQuiet1, kOne), Value(0, I)},
    {"equal_pseudo_denormal_to_normal", Operation::kEqual, Two(kPseudoDenormal, kMinNormal), Value(1, D)},
    {"less_equal_unnormal_invalid", Operation::kLessEqual, Two(kUnnormal, kUnnormal), Value(0, I)},
    {"greater_infinity", Operation::kGreater, Two(kInf, kMax), Value(1, 0)},

    // Stores to double.
    {"to_double_tie_to_even", Operation::kToDouble, One({0x3FFF, 0x8000000000000400}), Value(0x3FF0000000000000, P)},
    {"to_double_overflow_on_tie", Operation::kToDouble, One({0x43FE, 0xFFFFFFFFFFFFFC00}), Value(0x7FF0000000000000, O | P)},
    {"to_double_below_overflow", Operation::kToDouble, One({0x43FE, 0xFFFFFFFFFFFFFBFF}), Value(0x7FEFFFFFFFFFFFFF, P)},
    {"to_double_half_smallest_subnormal", Operation::kToDouble, One({0x3BCC, 0x8000000000000000}), Value(0, U | P)},
    {"to_double_exact_subnormal", Operation::kToDouble, One({0x3C00, 0x8000000000000000}), Value(0x0008000000000000, 0)},
    {"to_double_rounds_up_to_normal", Operation::kToDouble, One({0x3C00, 0xFFFFFFFFFFFFFFF0}), Value(0x0010000000000000, P)},
    {"to_double_extended_subnormal", Operation::kToDouble, One(kMinSubnormal), Value(0, U | P)},
    {"to_double_nan_payload_cut", Operation::kToDouble, One({0xFFFF, 0xC000000000000FFF}), Value(0xFFF8000000000001, 0)},
    {"to_double_signalling_nan", Operation::kToDouble, One(kSignaling1), Value(0x7FF8000000000000, I)},
    {"to_double_pseudo_infinity", Operation::kToDouble, One(kPseudoInfinity), Value(0xFFF8000000000000, I)},

    // Conversions to int64: ties to even, range checked after rounding.
    {"to_int64_tie_to_even", Operation::kToInt64, One({0x4000, 0xA000000000000000}), Value(2, P)},
    {"to_int64_minimum_exact", Operation::kToInt64, One({0xC03E, 0x8000000000000000}), Value(0x8000000000000000, 0)},
    {"to_int64_rounds_to_minimum", Operation::kToInt64, One({0xC03D, 0xFFFFFFFFFFFFFFFF}), Value(0x8000000000000000, P)},
    {"to_int64_rounds_out_of_range", Operation::kToInt64, One({0x403D, 0xFFFFFFFFFFFFFFFF}), Value(0x8000000000000000, I)},
    {"to_int64_quiet_nan", Operation::kToInt64, One(kQuiet1), Value(0x8000000000000000, I)},
    {"to_int64_denormal", Operation::kToInt64, One(kMinSubnormal), Value(0, P)},

    // Rounding to an integral value.
    {"round_negative_half_to_negative_zero", Operation::kRoundToInteger, One({0xBFFE, 0x8000000000000000}), Ext(kZeroN, P)},
    {"round_tie_to_even", Operation::kRoundToInteger, One({0x4000, 0xA000000000000000}), Ext({0x4000, 0x8000000000000000}, P)},
    {"round_up_to_two_to_the_63", Operation::kRoundToInteger, One({0x403D, 0xFFFFFFFFFFFFFFFF}),
     Ext({0x403E, 0x8000000000000000}, P)},
    {"round_denormal", Operation::kRoundToInteger, One(kMinSubnormal), Ext(kZero, D | P)},
    {"round_signalling_nan", Operation::kRoundToInteger, One(kSignaling1), Ext({0x7FFF, 0xC000000000000001}, I)},

    // Loads.
    {"from_double_subnormal", Operation::kFromDouble, Raw(1), Ext({0x3BCD, 0x8000000000000000}, D)},
    {"from_double_signalling_nan", Operation::kFromDouble, Raw(0x7FF0000000000001), Ext({0x7FFF, 0xC000000000000800}, I)},
    {"from_double_negative_zero", Operation::kFromDouble, Raw(0x8000000000000000), Ext(kZeroN, 0)},
    {"from_int_minimum", Operation::kFromInt, Raw(0x8000000000000000), Ext({0xC03E, 0x8000000000000000}, 0)},

    // Sign operations raise nothing, even for a signalling NaN.
    {"negate_signalling_nan", Operation::kNegate, One(kSignaling1), Ext({0xFFFF, 0x8000000000000001}, 0)},
    {"abs_negative_infinity", Operation::kAbs, One(kInfN), Ext(kInf, 0)},
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// BoundaryCase. Without it, gtest would print the raw bytes of the struct, including the tag's
// pointer.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.tag; }

class BoundaryCases : public ::testing::TestWithParam<BoundaryCase> {};

#if defined(BUDGET_X87_LONG_DOUBLE)
TEST_P(BoundaryCases, UnitGivesTheTabledResult) {
  const BoundaryCase& c = GetParam();
  // The streamed message is evaluated only on failure, so the x87 outcome it shows comes from a
  // second run of the operation.
  EXPECT_EQ(RunNative(c.op, c.in), c.expected)
      << Describe(c.op, c.in) << "\n  x87      " << Describe(c.op, RunNative(c.op, c.in)) << "\n  expected "
      << Describe(c.op, c.expected);
}
#endif

// Stays outside the conditional block, so the table is checked even on targets where there is no
// unit to compare with.
TEST_P(BoundaryCases, SoftwareGivesTheTabledResult) {
  const BoundaryCase& c = GetParam();
  EXPECT_EQ(RunSoft(c.op, c.in), c.expected)
      << Describe(c.op, c.in) << "\n  soft     " << Describe(c.op, RunSoft(c.op, c.in)) << "\n  expected "
      << Describe(c.op, c.expected);
}

// ValuesIn picks up new rows without further changes. The last argument supplies the test names,
// which gtest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BoundaryCases, ::testing::ValuesIn(kCases), TagName());

}  // namespace
}  // namespace budget::extended_test

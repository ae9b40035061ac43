#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "test_support.h"

namespace budget {
namespace {

constexpr Bits kPositiveZero{0x0000, 0};
constexpr Bits kNegativeZero{0x8000, 0};

struct AcceptedCase {
  const char* tag;
  std::string text;   // with the comma as decimal mark
  Bits expected;
};

std::ostream& operator<<(std::ostream& os, const AcceptedCase& c) { return os << c.tag; }

class ParseAccepted : public testing::TestWithParam<AcceptedCase> {};

// Texts whose value is the extended value nearest to what they write: at most
// 19 digits and a net power of ten of at most 27, so one rounding.
TEST_P(ParseAccepted, GivesTheExpectedBits) {
  ScopedDecimalMark comma(",");
  EXPECT_EQ(BitsOf(ParseDecimalText(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommaMark, ParseAccepted,
    testing::Values(
        AcceptedCase{"quarter", "0,25", NearestTo("0.25")},
        AcceptedCase{"blanks_around", " 1,5 ", NearestTo("1.5")},
        AcceptedCase{"many_blanks_around", "     1,5   ", NearestTo("1.5")},
        AcceptedCase{"exponent", "1E3", NearestTo("1000")},
        AcceptedCase{"small_exponent_letter_negative", "1e-3", NearestTo("0.001")},
        AcceptedCase{"integer_mantissa_negative_exponent", "12E-6", NearestTo("0.000012")},
        AcceptedCase{"minus_zero", "-0", kNegativeZero},
        AcceptedCase{"plus_sign", "+2", NearestTo("2")},
        AcceptedCase{"leading_zeros", "00012", NearestTo("12")},
        AcceptedCase{"mark_without_fraction", "1,", NearestTo("1")},
        AcceptedCase{"mark_without_integer", ",5", NearestTo("0.5")},
        AcceptedCase{"lone_mark", ",", kPositiveZero},
        AcceptedCase{"minus_and_lone_mark", "-,", kNegativeZero},
        AcceptedCase{"exponent_letter_alone", "1E", NearestTo("1")},
        AcceptedCase{"exponent_letter_and_plus", "1E+", NearestTo("1")},
        AcceptedCase{"exponent_letter_and_minus", "1e-", NearestTo("1")},
        AcceptedCase{"exponent_leading_zeros", "1E0000003", NearestTo("1000")},
        AcceptedCase{"one_tenth", "0,1", NearestTo("0.1")},
        AcceptedCase{"nineteen_digits", "9999999999999999999", NearestTo("9999999999999999999")},
        AcceptedCase{"nineteen_digits_rounded_up", "18446744073709551615", NearestTo("18446744073709551615")},
        AcceptedCase{"largest_exact_power", "1E27", NearestTo("1e27")},
        AcceptedCase{"smallest_single_division", "1E-27", NearestTo("1e-27")},
        AcceptedCase{"negative_fraction", "-12345,678", NearestTo("-12345.678")},
        AcceptedCase{"underflow_to_zero", "1E-4999", kPositiveZero},
        AcceptedCase{"negative_underflow_to_zero", "-1E-4999", kNegativeZero},
        AcceptedCase{"fraction_beyond_any_power", "0," + std::string(1'000'000, '0') + "1", kPositiveZero}),
    [](const auto& info) { return std::string(info.param.tag); });

// Beyond the exact range the value comes from several rounded steps and may
// lie a few units in the last place from the nearest one.
struct NearCase {
  const char* tag;
  const char* text;
  const char* c_text;
};

class ParseNear : public testing::TestWithParam<NearCase> {};

TEST_P(ParseNear, LiesWithinThreeUnitsOfTheNearestValue) {
  ScopedDecimalMark comma(",");
  const Bits got = BitsOf(ParseDecimalText(GetParam().text));
  const Bits nearest = NearestTo(GetParam().c_text);
  ASSERT_EQ(got.sign_exponent, nearest.sign_exponent);
  const auto distance = got.significand > nearest.significand ? got.significand - nearest.significand
                                                               : nearest.significand - got.significand;
  EXPECT_LE(distance, 3u) << got << " against " << nearest;
}

INSTANTIATE_TEST_SUITE_P(CommaMark, ParseNear,
                         testing::Values(NearCase{"largest_power_accepted", "1E4932", "1e4932"},
                                         NearCase{"thirty_digits", "123456789012345678901234567890",
                                                  "123456789012345678901234567890"},
                                         NearCase{"tiny", "1E-4900", "1e-4900"},
                                         NearCase{"all_three_tables", "3,5E4931", "3.5e4931"},
                                         NearCase{"all_three_tables_dividing", "3,5E-4900", "3.5e-4900"}),
                         [](const auto& info) { return std::string(info.param.tag); });

struct RefusedCase {
  const char* tag;
  std::string text;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.tag; }

class ParseRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ParseRefused, RaisesConvertErrorWithTheTextUnchanged) {
  ScopedDecimalMark comma(",");
  const std::string& text = GetParam().text;
  try {
    ParseDecimalText(text);
    FAIL() << "accepted '" << text << "'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
  }
  EXPECT_EQ(FpFlags() & kFpFailureFlags, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    CommaMark, ParseRefused,
    testing::Values(RefusedCase{"empty", ""},
                    RefusedCase{"blanks_only", "   "},
                    RefusedCase{"full_stop", "1.5"},
                    RefusedCase{"second_mark", "1,5,5"},
                    RefusedCase{"blank_between_digits", "1 000"},
                    RefusedCase{"blank_after_sign", " - 1"},
                    RefusedCase{"two_signs", "--1"},
                    RefusedCase{"lone_sign", "-"},
                    RefusedCase{"letter_after_exponent", "1e5x"},
                    RefusedCase{"tab_before", "\t1"},
                    RefusedCase{"tab_after", "1\t"},
                    RefusedCase{"no_break_space", "1\xC2\xA0"},
                    RefusedCase{"letters", "abc"},
                    RefusedCase{"exponent_without_mantissa", "E5"},
                    RefusedCase{"two_exponent_signs", "1e+-5"},
                    RefusedCase{"hexadecimal", "0x10"},
                    RefusedCase{"blank_before_exponent", "1 E5"},
                    RefusedCase{"nul_inside", std::string("1\0", 2)},
                    RefusedCase{"overflow_by_exponent", "1E4999"},
                    RefusedCase{"overflow_just_above_largest", "1,2E4932"},
                    RefusedCase{"overflow_negative", "-1E4933"},
                    RefusedCase{"overflow_of_a_fraction", "3,5E4933"},
                    RefusedCase{"fourth_exponent_digit_left_over", "1E5000"},
                    RefusedCase{"fifth_exponent_digit_left_over", "1E49999"},
                    RefusedCase{"running_value_overflows_before_scaling", std::string(5000, '9') + "E-100"},
                    RefusedCase{"million_digit_integer", std::string(1'000'000, '7')}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST(ParseDecimalText, FullStopMarkAcceptsFullStopAndRefusesComma) {
  ScopedDecimalMark full_stop(".");
  EXPECT_EQ(BitsOf(ParseDecimalText("1.5")), NearestTo("1.5"));
  EXPECT_EQ(BitsOf(ParseDecimalText("0.25")), NearestTo("0.25"));
  EXPECT_THROW(ParseDecimalText("1,5"), EConvertError);
  EXPECT_THROW(ParseDecimalText("0,25"), EConvertError);
}

TEST(ParseDecimalText, ANewMarkTakesEffectAtTheNextConversion) {
  ScopedDecimalMark comma(",");
  EXPECT_EQ(BitsOf(ParseDecimalText("0,25")), NearestTo("0.25"));
  AdoptDecimalSeparator(".");
  EXPECT_THROW(ParseDecimalText("0,25"), EConvertError);
  AdoptDecimalSeparator(",");
  EXPECT_EQ(BitsOf(ParseDecimalText("0,25")), NearestTo("0.25"));
}

}  // namespace
}  // namespace budget

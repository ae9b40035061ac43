#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "test_support.h"

namespace budget {
namespace {

constexpr ExtendedBits kPositiveZero{0x0000, 0};
constexpr ExtendedBits kNegativeZero{0x8000, 0};

struct AcceptedCase {
  const char* tag;
  std::string text;   // with the comma as decimal mark
  ExtendedBits expected;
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
        AcceptedCase{"twenty_digits_largest_integer_below_2_to_64", "18446744073709551615", NearestTo("18446744073709551615")},
        AcceptedCase{"largest_exact_power", "1E27", NearestTo("1e27")},
        AcceptedCase{"smallest_single_division", "1E-27", NearestTo("1e-27")},
        AcceptedCase{"negative_fraction", "-12345,678", NearestTo("-12345.678")},
        AcceptedCase{"underflow_to_zero", "1E-4999", kPositiveZero},
        AcceptedCase{"negative_underflow_to_zero", "-1E-4999", kNegativeZero},
        AcceptedCase{"fraction_beyond_any_power", "0," + std::string(1'000'000, '0') + "1", kPositiveZero}),
    TagName());

// Beyond the exact range the value is what the rounded steps give, which may
// lie a few units in the last place from the nearest one. The reference here
// takes the steps one by one, each an exactly rounded operation, with powers
// of ten rounded to nearest: digit by digit (times ten, plus the digit), then
// the fine, middle and coarse factors in turn.
ExtendedBits PowerOfTen(int n) { return NearestTo(("1e" + std::to_string(n)).c_str()); }

ExtendedBits StepByStep(const std::string& digits, int power) {
  ExtendedBits value{0, 0};
  const ExtendedBits ten = PowerOfTen(1);
  for (char d : digits) value = exact::Sum(exact::Product(value, ten), NearestTo(std::string(1, d).c_str()));
  if (power == 0) return value;
  const int m = power < 0 ? -power : power;
  const auto apply = [&](const ExtendedBits& factor) {
    value = power > 0 ? exact::Product(value, factor) : exact::Quotient(value, factor);
  };
  apply(PowerOfTen(m % 32));
  if ((m / 32) % 16 != 0) apply(PowerOfTen(32 * ((m / 32) % 16)));
  if (m / 512 != 0) apply(PowerOfTen(512 * (m / 512)));
  return value;
}

struct StepsCase {
  const char* tag;
  std::string text;    // with the comma as decimal mark
  std::string digits;  // its mantissa's digits
  int power;           // its exponent less its fraction digits
};

std::ostream& operator<<(std::ostream& os, const StepsCase& c) { return os << c.tag; }

class ParseBeyondExact : public testing::TestWithParam<StepsCase> {};

TEST_P(ParseBeyondExact, GivesWhatTheRoundedStepsGive) {
  ScopedDecimalMark comma(",");
  const StepsCase& c = GetParam();
  EXPECT_EQ(BitsOf(ParseDecimalText(c.text)), StepByStep(c.digits, c.power));
}

const std::string k30Digits = "123456789012345678901234567890";
const std::string k4000Digits = "7" + std::string(3999, '3');

INSTANTIATE_TEST_SUITE_P(
    CommaMark, ParseBeyondExact,
    testing::Values(StepsCase{"largest_power_accepted", "1E4932", "1", 4932},
                    StepsCase{"thirty_digits", k30Digits, k30Digits, 0},
                    StepsCase{"thirty_digits_as_a_fraction", "1234567890,12345678901234567890",
                              k30Digits, -20},
                    StepsCase{"tiny", "1E-4900", "1", -4900},
                    StepsCase{"all_three_tables", "3,5E4931", "35", 4930},
                    StepsCase{"all_three_tables_dividing", "3,5E-4900", "35", -4901},
                    StepsCase{"four_thousand_digits_scaled_down", k4000Digits + "E-3990", k4000Digits, -3990}),
    TagName());

// The steps and the nearest value part ways: this is why the reference above
// takes the steps rather than glibc's correctly rounded value.
TEST(ParseBeyondExact, StepsDifferFromTheNearestValue) {
  ScopedDecimalMark comma(",");
  EXPECT_NE(BitsOf(ParseDecimalText("1E-4900")), NearestTo("1e-4900"));
}

// The steps give zero at a net power of -5120 or below, whatever the digits:
// this text writes about 1.1E-221, and parses to 0. One digit fewer after
// the mark, and the same digits scale to about 1.1E-220.
TEST(ParseBeyondExact, APowerOfMinus5120GivesZeroWhateverTheDigits) {
  ScopedDecimalMark comma(",");
  const std::string ones(4900, '1');
  EXPECT_EQ(BitsOf(ParseDecimalText("0," + std::string(5219, '0') + ones + "E4999")), kPositiveZero);
  EXPECT_NE(BitsOf(ParseDecimalText("0," + std::string(5218, '0') + ones + "E4999")).sign_exponent & 0x7FFF, 0);
}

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
    TagName());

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

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "budget/decimal_text.h"
#include "format_by_steps.h"
#include "format_patterns.h"
#include "test_support.h"

namespace budget {
namespace {

Extended Parsed(const char* comma_text) {
  ScopedDecimalMark comma(",");
  return ParseDecimalText(comma_text);
}
Extended FromBitsOf(std::uint16_t se, std::uint64_t sig) { return Extended::FromBits(se, sig); }
Extended Int(std::int64_t i) { return Extended::FromInt(i); }
Extended Half(std::int64_t twice) { return Int(twice) / Int(2); }  // exact

struct FormatCase {
  const char* tag;
  std::function<Extended()> value;
  const char* text;  // with the comma as decimal mark
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.tag; }

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesTheExpectedText) {
  const Extended v = GetParam().value();
  ScopedDecimalMark comma(",");
  const std::string text = FormatDecimalText(v);
  EXPECT_EQ(text, GetParam().text) << BitsOf(v);
  EXPECT_LE(text.size(), kMaxDecimalTextLength);
}

INSTANTIATE_TEST_SUITE_P(
    CommaMark, Format,
    testing::Values(
        FormatCase{"quarter", [] { return Parsed("0,25"); }, "0,25"},
        FormatCase{"three_times_0_35", [] { return Int(3) * Parsed("0,35"); }, "1,05"},
        FormatCase{"double_1_05", [] { return Extended::FromDouble(1.05); }, "1,05"},
        FormatCase{"double_sum_0_1_and_0_2", [] { return Extended::FromDouble(0.30000000000000004); }, "0,3"},
        FormatCase{"one_third", [] { return Int(1) / Int(3); }, "0,333333333333333"},
        FormatCase{"two_thirds", [] { return Int(2) / Int(3); }, "0,666666666666667"},
        FormatCase{"carry_through_every_digit", [] { return Parsed("9,99999999999999949"); }, "10"},
        FormatCase{"smallest_positional", [] { return Parsed("0,0001"); }, "0,0001"},
        FormatCase{"positional_two_digits", [] { return Parsed("0,00015"); }, "0,00015"},
        FormatCase{"just_below_positional", [] { return Parsed("0,000099999999999999949"); }, "9,99999999999999E-5"},
        FormatCase{"scientific_below", [] { return Parsed("0,00001"); }, "1E-5"},
        FormatCase{"scientific_further_below", [] { return Parsed("0,000001"); }, "1E-6"},
        FormatCase{"ten_to_14", [] { return Int(100000000000000); }, "100000000000000"},
        FormatCase{"fifteen_nines", [] { return Int(999999999999999); }, "999999999999999"},
        FormatCase{"half_rounds_away_from_zero", [] { return Half(200000000000001); }, "100000000000001"},
        FormatCase{"half_carries_into_scientific", [] { return Half(1999999999999999); }, "1E15"},
        FormatCase{"ten_to_15", [] { return Int(1000000000000000); }, "1E15"},
        FormatCase{"sixteen_digits", [] { return Int(1234567890123456); }, "1,23456789012346E15"},
        FormatCase{"eighteen_digits", [] { return Parsed("123456789012345678"); }, "1,23456789012346E17"},
        FormatCase{"ten_to_100", [] { return Parsed("1E100"); }, "1E100"},
        FormatCase{"ten_to_minus_100", [] { return Parsed("1E-100"); }, "1E-100"},
        FormatCase{"minus_one_and_a_half", [] { return -Half(3); }, "-1,5"},
        FormatCase{"negative_small", [] { return Parsed("-0,001"); }, "-0,001"},
        FormatCase{"negative_fraction", [] { return Parsed("-12345,678"); }, "-12345,678"},
        FormatCase{"zero", [] { return Extended(); }, "0"},
        FormatCase{"negative_zero", [] { return -Extended(); }, "0"},
        FormatCase{"largest_finite", [] { return FromBitsOf(0x7FFE, 0xFFFFFFFFFFFFFFFF); }, "1,18973149535723E4932"},
        FormatCase{"largest_finite_negative", [] { return FromBitsOf(0xFFFE, 0xFFFFFFFFFFFFFFFF); },
                   "-1,18973149535723E4932"},
        FormatCase{"smallest_normal", [] { return FromBitsOf(0x0001, 0x8000000000000000); }, "3,36210314311209E-4932"},
        FormatCase{"smallest_subnormal", [] { return FromBitsOf(0x0000, 0x0000000000000001); }, "0"},
        FormatCase{"largest_subnormal_negative", [] { return FromBitsOf(0x8000, 0x7FFFFFFFFFFFFFFF); }, "0"},
        FormatCase{"infinity", [] { return FromBitsOf(0x7FFF, 0x8000000000000000); }, "INF"},
        FormatCase{"minus_infinity", [] { return FromBitsOf(0xFFFF, 0x8000000000000000); }, "-INF"},
        FormatCase{"pseudo_infinity_is_infinity", [] { return FromBitsOf(0xFFFF, 0x4000000000000000); }, "-INF"},
        FormatCase{"quiet_nan", [] { return FromBitsOf(0x7FFF, 0xC000000000000000); }, "NAN"},
        FormatCase{"negative_nan", [] { return FromBitsOf(0xFFFF, 0xC000000000000001); }, "NAN"},
        FormatCase{"signalling_nan", [] { return FromBitsOf(0x7FFF, 0x8000000000000001); }, "NAN"},
        FormatCase{"first_digit_would_be_zero", [] { return Parsed("8,9E-4169"); }, "8,9E-4169"},
        FormatCase{"longest_text", [] { return Parsed("-1,23456789012345E-1234"); }, "-1,23456789012345E-1234"}),
    TagName());

// Encodings the unit never produces. clang copies x87 values through the
// unit's registers, whose loads turn these into other values, so they are
// checked only where a copy keeps the bits.
#if !(defined(__clang__) && !defined(BUDGET_SOFT_EXTENDED))
INSTANTIATE_TEST_SUITE_P(
    NonCanonical, Format,
    testing::Values(FormatCase{"pseudo_denormal", [] { return FromBitsOf(0x0000, 0x8000000000000000); }, "0"},
                    FormatCase{"unnormal", [] { return FromBitsOf(0x4000, 0x4000000000000000); }, "NAN"}),
    TagName());
#endif

// Where the conversion changes its way of working, and the roundings that
// decide the 16th digit, from exact bit patterns. The conversion and its
// steps written out one by one must both give the tabled text.
struct PatternCase {
  const char* tag;
  ExtendedBits bits;
  const char* text;  // with the comma as decimal mark
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.tag; }

class FormatPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(FormatPattern, WritesTheTabledText) {
  ScopedDecimalMark comma(",");
  const Extended v = FromBits(GetParam().bits);
  EXPECT_EQ(FormatDecimalText(v), GetParam().text) << GetParam().bits;
  EXPECT_EQ(FormatBySteps(v, ','), GetParam().text) << GetParam().bits;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, FormatPattern,
    testing::Values(
        // Whole numbers by 10^15: below it the text is the number itself.
        PatternCase{"whole_largest_below_10_to_15", {0x4030, 0xE35FA9319FFFC000}, "999999999999999"},
        PatternCase{"whole_10_to_15", {0x4030, 0xE35FA931A0000000}, "1E15"},
        PatternCase{"whole_10_to_15_plus_4_cut_down", {0x4030, 0xE35FA931A0010000}, "1E15"},
        PatternCase{"whole_10_to_15_plus_5_cut_up", {0x4030, 0xE35FA931A0014000}, "1,00000000000001E15"},
        PatternCase{"half_below_10_to_15_rounds_up", {0x4030, 0xE35FA9319FFFE000}, "1E15"},
        PatternCase{"quarter_below_10_to_15_rounds_down", {0x4030, 0xE35FA9319FFFD000}, "999999999999999"},
        PatternCase{"whole_2_to_50_minus_1", {0x4030, 0xFFFFFFFFFFFFC000}, "1,12589990684262E15"},
        PatternCase{"whole_2_to_53", {0x4034, 0x8000000000000000}, "9,00719925474099E15"},
        // The ends of the exact powers of ten: 10^0 at the top, 10^27 at the
        // bottom, and one step beyond either.
        PatternCase{"ten_to_18", {0x403A, 0xDE0B6B3A76400000}, "1E18"},
        PatternCase{"largest_below_10_to_18", {0x403A, 0xDE0B6B3A763FFFFF}, "1E18"},
        PatternCase{"whole_2_to_60_beyond_exact_powers", {0x403B, 0x8000000000000000}, "1,15292150460685E18"},
        PatternCase{"nearest_to_2E_10_smallest_exact_power", {0x3FDE, 0xDBE6FECEBDEDD5BF}, "2E-10"},
        PatternCase{"nearest_to_1E_10_beyond_exact_powers", {0x3FDD, 0xDBE6FECEBDEDD5BF}, "1E-10"},
        // 18-digit records that end in ...500 round up at the 16th digit,
        // ...499 down; ties of each rounding on the way decide which it is.
        PatternCase{"record_ends_500_rounds_up", {0x4031, 0x8C5AA7915757DFF6}, "1,23456789012346E15"},
        PatternCase{"record_ends_499_rounds_down", {0x4031, 0x8C5AA7915757DFCD}, "1,23456789012345E15"},
        PatternCase{"positional_record_ends_500_rounds_up", {0x3FF2, 0x81742DF0C05B6D67}, "0,000123456789012346"},
        PatternCase{"positional_record_ends_499_rounds_down", {0x3FF2, 0x81742DF0C05B6D1C}, "0,000123456789012345"},
        PatternCase{"integer_tie_to_even_gives_500", {0x4031, 0x8C5AA7915757DFD7}, "1,23456789012346E15"},
        PatternCase{"product_tie_next_to_the_16th_digit_cut", {0x4034, 0xAF715175AD2DD7D0}, "1,23456789012346E16"},
        PatternCase{"division_tie_to_even_gives_500", {0x4034, 0xAF715175AD2DD7C9}, "1,23456789012346E16"},
        PatternCase{"beyond_exact_powers_16th_digit_up", {0x3F78, 0xAF264F0482C7D5F9}, "3,1415926535898E-41"},
        PatternCase{"beyond_exact_powers_16th_digit_down", {0x3F78, 0xAF264F0482C7D5F8}, "3,14159265358979E-41"},
        // Signs, zeros and subnormal values.
        PatternCase{"negative_0_35", {0xBFFD, 0xB333333333333333}, "-0,35"},
        PatternCase{"negative_zero", {0x8000, 0x0000000000000000}, "0"},
        PatternCase{"smallest_subnormal", {0x0000, 0x0000000000000001}, "0"},
        PatternCase{"largest_subnormal_negative", {0x8000, 0x7FFFFFFFFFFFFFFF}, "0"},
        PatternCase{"smallest_normal", {0x0001, 0x8000000000000000}, "3,36210314311209E-4932"}),
    TagName());

// The same over generated values, weighted to where the text is hard to get
// right; format_long runs many more.
TEST(FormatDecimalText, AgreesWithItsStepsOverGeneratedValues) {
  ScopedDecimalMark comma(",");
  FormatPatternSource source(20260514);
  for (int n = 0; n < 100000; ++n) {
    const Extended v = FromBits(source.Next());
    ASSERT_EQ(FormatDecimalText(v), FormatBySteps(v, ',')) << BitsOf(v);
  }
}

TEST(FormatDecimalText, UsesTheCurrentMark) {
  const Extended quarter = Parsed("0,25");
  ScopedDecimalMark full_stop(".");
  EXPECT_EQ(FormatDecimalText(quarter), "0.25");
  EXPECT_EQ(FormatDecimalText(Parsed("1,5E-7")), "1.5E-7");
}

// Below 2^-680 the estimate of the decimal exponent is sometimes one too high;
// every such value must still be written with a non-zero first digit. Walk a
// range of binary exponents, just above each power of two where the estimate
// is most often off.
TEST(FormatDecimalText, TinyMagnitudesNeverStartWithZero) {
  ScopedDecimalMark comma(",");
  for (unsigned biased = 1; biased < 16383 - 680; biased += 1) {
    for (std::uint64_t sig : {0x8000000000000000ULL, 0x8000000000000001ULL, 0x8000000000000400ULL}) {
      const std::string text = FormatDecimalText(Extended::FromBits(static_cast<std::uint16_t>(biased), sig));
      ASSERT_NE(text[0], '0') << "biased exponent " << biased << ": " << text;
    }
  }
}

// Splits a text of ours into its significant digits and the decimal exponent
// of its first digit: "-0,0012" gives ("12", -3), "1,5E7" gives ("15", 7).
struct Significant {
  std::string digits;
  int exponent = 0;
  friend bool operator==(const Significant&, const Significant&) = default;
};
std::ostream& operator<<(std::ostream& os, const Significant& s) { return os << s.digits << "e" << s.exponent; }

Significant SignificantOf(const std::string& text, char mark) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  std::string all;
  int integer_digits = 0;
  bool after_mark = false;
  int scientific = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == mark) {
      after_mark = true;
    } else if (c == 'E') {
      scientific = std::stoi(text.substr(i + 1));
      break;
    } else {
      all += c;
      if (!after_mark) ++integer_digits;
    }
  }
  const std::size_t first = all.find_first_not_of('0');
  const std::size_t last = all.find_last_not_of('0');
  Significant s;
  s.digits = all.substr(first, last - first + 1);
  s.exponent = integer_digits - 1 - static_cast<int>(first) + scientific;
  return s;
}

// A text of at most 15 significant digits between 1E-30 and 1E30 comes back
// with exactly its own digits.
TEST(FormatDecimalText, FifteenDigitsRoundTrip) {
  ScopedDecimalMark comma(",");
  std::mt19937_64 random(20261214);
  for (int n = 0; n < 200000; ++n) {
    const int length = 1 + static_cast<int>(random() % 15);
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int k = 1; k < length; ++k) digits += static_cast<char>('0' + random() % 10);
    const int exponent = -30 + static_cast<int>(random() % 60);
    const std::string text = digits.substr(0, 1) + "," + digits.substr(1) + "E" + std::to_string(exponent);
    const std::string back = FormatDecimalText(ParseDecimalText(text));
    const Significant expected{digits.substr(0, digits.find_last_not_of('0') + 1), exponent};
    ASSERT_EQ(SignificantOf(back, ','), expected) << text << " came back as " << back;
  }
}

}  // namespace
}  // namespace budget

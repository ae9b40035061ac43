// The memo of decimal texts gives what ParseDecimalText gives, bit for bit
// and refusal for refusal, whether it has seen the text or not, under
// whichever decimal mark is in force.
#include "budget/decimal_text_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "test_support.h"

namespace budget {
namespace {

// The parse's outcome: the value's bits, or the refusal's message.
std::string Outcome(std::string_view text, DecimalTextMemo* memo) {
  try {
    const ExtendedBits bits = BitsOf(memo != nullptr ? memo->Parse(text) : ParseDecimalText(text));
    return "value " + testing::PrintToString(bits);
  } catch (const EConvertError& e) {
    return std::string("refused: ") + e.what();
  }
}

class MemoAgrees : public testing::TestWithParam<std::string_view> {};

TEST_P(MemoAgrees, FirstAndLaterReadingsGiveTheParsesOutcome) {
  ScopedDecimalMark comma(",");
  DecimalTextMemo memo;
  const std::string expected = Outcome(GetParam(), nullptr);
  EXPECT_EQ(Outcome(GetParam(), &memo), expected) << "first reading";
  EXPECT_EQ(Outcome(GetParam(), &memo), expected) << "second reading";
}

INSTANTIATE_TEST_SUITE_P(Texts, MemoAgrees,
                         testing::Values("0,25", "3", "-7,5", " 12 ", "0,1", "0,10", "2,8E1", "1E-4950", "0",
                                         // the longest text kept and the shortest one not kept
                                         "0,12345678901234567891", "0,123456789012345678912",
                                         // refused: overflow, the wrong mark, an empty text, a NUL after a number
                                         "1E5000", "0.25", "", std::string_view("1\0", 2)));

TEST(DecimalTextMemo, AMarkChangedSinceAReadingIsHonoured) {
  DecimalTextMemo memo;
  {
    ScopedDecimalMark comma(",");
    EXPECT_EQ(BitsOf(memo.Parse("0,25")), NearestTo("0.25"));
  }
  ScopedDecimalMark full_stop(".");
  EXPECT_THROW(memo.Parse("0,25"), EConvertError);
  EXPECT_EQ(BitsOf(memo.Parse("0.25")), NearestTo("0.25"));
}

TEST(DecimalTextMemo, ARefusedTextIsRefusedEveryTime) {
  ScopedDecimalMark comma(",");
  DecimalTextMemo memo;
  for (int i = 0; i < 3; ++i) EXPECT_THROW(memo.Parse("n/a"), EConvertError) << "reading " << i;
}

// More texts than the memo has room for, read twice in turn: each one that
// was pushed out is parsed again, and none is mistaken for another that
// took its place.
TEST(DecimalTextMemo, TextsBeyondItsRoomStillGiveTheirOwnValues) {
  ScopedDecimalMark comma(",");
  DecimalTextMemo memo;
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) texts.push_back(std::to_string(i / 100) + "," + std::to_string(i % 100));
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& text : texts) {
      ASSERT_EQ(BitsOf(memo.Parse(text)), BitsOf(ParseDecimalText(text))) << text << ", pass " << pass;
    }
  }
}

}  // namespace
}  // namespace budget

// On Windows the separator is the one of the calling thread's locale, which
// the test sets itself; the user's default locale is the subject of
// user_decimal_mark_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_mark.h"

namespace budget {
namespace {

struct LocaleCase {
  const char* tag;
  LCID locale;
  char mark;
};

// Gives the thread its own locale back, and the mark its default.
class ThreadLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  void TearDown() override {
    SetThreadLocale(saved_);
    AdoptDecimalSeparator(".");
  }

 private:
  LCID saved_ = GetThreadLocale();
};

LCID LocaleOf(WORD language, WORD sublanguage) { return MAKELCID(MAKELANGID(language, sublanguage), SORT_DEFAULT); }

TEST_P(ThreadLocale, ReadsTheSeparatorOfTheThreadsLocale) {
  ASSERT_TRUE(SetThreadLocale(GetParam().locale));
  // Starts from the other mark, so that a read that does nothing fails.
  AdoptDecimalSeparator(GetParam().mark == ',' ? "." : ",");
  ReadDecimalMark();
  EXPECT_EQ(DecimalMark(), GetParam().mark);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ThreadLocale,
    testing::Values(LocaleCase{"russian", LocaleOf(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), ','},
                    LocaleCase{"english_us", LocaleOf(LANG_ENGLISH, SUBLANG_ENGLISH_US), '.'},
                    LocaleCase{"english_uk", LocaleOf(LANG_ENGLISH, SUBLANG_ENGLISH_UK), '.'},
                    LocaleCase{"german", LocaleOf(LANG_GERMAN, SUBLANG_GERMAN), ','},
                    LocaleCase{"ukrainian", LocaleOf(LANG_UKRAINIAN, SUBLANG_UKRAINIAN_UKRAINE), ','},
                    LocaleCase{"japanese", LocaleOf(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), '.'}),
    [](const auto& info) { return std::string(info.param.tag); });

// The failing call takes the same way as a separator longer than one
// character (the two-byte buffer makes that call fail too).
TEST(LocaleInfo, ALocaleTheSystemDoesNotKnowGivesFullStop) {
  AdoptDecimalSeparator(",");
  ReadDecimalMarkOf(0x12345678);
  EXPECT_EQ(DecimalMark(), '.');
}

}  // namespace
}  // namespace budget

// The application title from the program's path, and the case table that it
// lowers by: the same on every toolkit and in every process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "forms/application.h"
#include "forms/lower_case.h"
#include "window_cases.h"

namespace {

// The title rows are the window cases' own (tests/window): the derivation
// is toolkit-free, so this one program checks them on every target.
class TitleFromPath : public testing::TestWithParam<window_cases::TitleCase> {};

TEST_P(TitleFromPath, IsTheNameBeforeItsFirstDotWithTheRestLowered) {
  EXPECT_EQ(forms::ApplicationTitleFromPath(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleFromPath, testing::ValuesIn(window_cases::TitleCases()),
                         [](const testing::TestParamInfo<window_cases::TitleCase>& info) { return info.param.tag; });

struct CaseRow {
  const char* tag;
  const char* upper;
  const char* lower;
};

class LowerCaseTable : public testing::TestWithParam<CaseRow> {};

TEST_P(LowerCaseTable, LowersByTheFixedTable) { EXPECT_EQ(forms::LowerCaseUtf8(GetParam().upper), GetParam().lower); }

// Whatever the process locale says, the table decides.
TEST_P(LowerCaseTable, IgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const std::string in_c = forms::LowerCaseUtf8(GetParam().upper);
  std::setlocale(LC_ALL, "");
  const std::string in_users = forms::LowerCaseUtf8(GetParam().upper);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(in_c, GetParam().lower);
  EXPECT_EQ(in_users, GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LowerCaseTable,
    testing::Values(CaseRow{"ascii", "AZaz09._-", "azaz09._-"},
                    CaseRow{"latin1", "ÀÉÖØÞ×ß", "àéöøþ×ß"},  // × is no letter, ß has no capital here
                    CaseRow{"latin_extended_a", "ĀĂĹŁŊŸŹŽ", "āăĺłŋÿźž"},
                    CaseRow{"dotted_capital_i", "İ", "i"}, CaseRow{"dotless_small_i", "ı", "ı"},
                    CaseRow{"vietnamese", "ẠỸ", "ạỹ"}, CaseRow{"capital_sharp_s", "ẞ", "ß"},
                    CaseRow{"greek", "ΑΩΣΆΈΊΌΎΏ", "αωσάέίόύώ"},
                    CaseRow{"cyrillic", "АЯЁЂЏ", "аяёђџ"}, CaseRow{"cyrillic_historic", "ѢѲҐӀӁӐ", "ѣѳґӏӂӑ"},
                    CaseRow{"armenian", "ԱՖ", "աֆ"}, CaseRow{"fullwidth", "ＡＺ", "ａｚ"},
                    CaseRow{"untouched_scripts", "中文 ع 𐐀", "中文 ع 𐐀"},
                    CaseRow{"surrogate_coded", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    CaseRow{"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    CaseRow{"cut_three_bytes", "\xE2\x82", "\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<CaseRow>& info) { return std::string(info.param.tag); });

}  // namespace

// The application title from the program's path, and the case table that it
// lowers by: the same on every toolkit and in every process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "forms/application.h"
#include "forms/lower_case.h"

namespace {

struct TitleCase {
  const char* tag;
  const char* path;
  const char* title;
};

class TitleFromPath : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleFromPath, IsTheNameBeforeItsFirstDotWithTheRestLowered) {
  EXPECT_EQ(forms::ApplicationTitleFromPath(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitleFromPath,
    testing::Values(
        TitleCase{"windows_path_inner_dots", R"(C:\Tools\LINK.Budget.EXE)", "Link"},
        TitleCase{"plain", "ABC.exe", "Abc"}, TitleCase{"several_dots", "x.y.z.exe", "x"},
        TitleCase{"no_extension", "RATE", "Rate"}, TitleCase{"unix_path", "/usr/local/bin/tessavo", "tessavo"},
        TitleCase{"unix_path_capital", "/usr/local/bin/Tessavo.bin", "Tessavo"},
        TitleCase{"dot_in_folder_only", "/opt/v1.2/CALC", "Calc"},
        TitleCase{"forward_slash_and_dotted_folder", "C:/a.b/Prog.exe", "Prog"},
        TitleCase{"mixed_separators", "D:/apps\\sub/PoWeR.exe", "Power"},
        TitleCase{"first_keeps_its_case", "tESSAVO", "tessavo"}, TitleCase{"first_small", "aBC.exe", "abc"},
        TitleCase{"cyrillic", "/home/u/РАСЧЁТ.exe", "Расчёт"},
        TitleCase{"cyrillic_windows", R"(C:\ПРОГРАММА.EXE)", "Программа"},
        TitleCase{"cyrillic_first_kept", "яБЛОКО", "яблоко"}, TitleCase{"one_letter", "Q", "Q"},
        TitleCase{"leading_dot", "/home/u/.hidden", ""}, TitleCase{"dot_first_windows", R"(C:\.hidden.exe)", ""},
        TitleCase{"trailing_separator", "C:\\Tools\\", ""}, TitleCase{"empty", "", ""},
        // A first character outside the Basic Multilingual Plane is kept
        // whole (four bytes, two UTF-16 units).
        TitleCase{"first_outside_the_bmp", "\xF0\x90\x90\x80" "AB.exe", "\xF0\x90\x90\x80" "ab"},
        // Malformed UTF-8 becomes U+FFFD, one for each maximal invalid part.
        TitleCase{"malformed_byte", "A\xFF" "B", "A\xEF\xBF\xBD" "b"},
        TitleCase{"cut_sequence", "A\xD0", "A\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.tag); });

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

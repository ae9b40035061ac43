// The dialog face's measures in the page against the classic layout: each
// label's stored width is its text in the strike of its character height.
#include "forms/web/dialog_face.h"

#include <gtest/gtest.h>

#include <string>

#include "window_cases.h"

namespace {

using forms::Size;
using forms::web::DialogFaceExtent;
using forms::web::DialogFaceLineHeight;
using forms::web::DialogFacePpem;

struct LabelCase {
  std::string text;
  int char_height;
  Size extent;
  std::string control;  // its row in the window cases, or empty
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.control << " \"" << c.text << "\" @" << c.char_height; }

class DialogFaceLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DialogFaceLabels, MeasuresAsTheClassicLayout) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(DialogFaceExtent(c.text, c.char_height), c.extent);
}

// The widths above are the ones the window's own table gives these labels.
TEST_P(DialogFaceLabels, AgreesWithTheWindowCases) {
  const LabelCase& c = GetParam();
  if (c.control.empty()) GTEST_SKIP() << "no control of the window shows this text alone";
  const window_cases::ControlBox* box = window_cases::BoxOf(c.control);
  ASSERT_NE(box, nullptr) << c.control;
  EXPECT_EQ((Size{box->width, box->height}), c.extent);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Calculator, DialogFaceLabels, ::testing::Values(
    LabelCase{"Мощность передатчика",       11, {120, 13}, "Label1"},
    LabelCase{"дБм",                        11, { 21, 13}, "Label2"},
    LabelCase{"Чувствительность приемника", 11, {153, 13}, "Label3"},
    LabelCase{"Длина волны, нм",            11, { 88, 13}, "Label5"},
    LabelCase{"Длина магистрали",           11, { 96, 13}, "Label6"},
    LabelCase{"Сварные соединения",         11, {108, 13}, "Label7"},
    LabelCase{"Оптические разъемы",         11, {110, 13}, "Label8"},
    LabelCase{"Механические соединители",   11, {141, 13}, "Label9"},
    LabelCase{"xWDM мультиплексор",         11, {114, 13}, "Label10"},
    LabelCase{"OADM мультиплексор",         11, {113, 13}, "Label11"},
    LabelCase{"Кол-во",                     11, { 34, 13}, "Label12"},
    LabelCase{"Затухание",                  11, { 52, 13}, "Label13"},
    LabelCase{"Результат",                  11, { 52, 13}, "Label14"},
    LabelCase{"Запас мощности",             11, { 86, 13}, "Label15"},
    LabelCase{"дБ",                         11, { 13, 13}, "Label16"},
    LabelCase{" ",                          13, {  3, 16}, "Label17"},
    LabelCase{"км.",                        11, { 17, 13}, "Label18"},
    LabelCase{"шт.",                        11, { 16, 13}, "Label19"},
    LabelCase{"0",                          11, {  6, 13}, "Label30"}));
// clang-format on

// Label1 at the larger densities: its text in the 16- and 20-pixel strikes,
// as the density cases expect of both toolkits.
TEST(DialogFace, Label1AtEachDensity) {
  for (const window_cases::DensityCase& density : window_cases::DensityCases()) {
    const int char_height = density.label1_text_height == 13 ? 11 : density.label1_text_height == 16 ? 13 : 16;
    EXPECT_EQ(DialogFaceExtent("Мощность передатчика", char_height),
              (Size{density.label1_width, density.label1_text_height}))
        << density.tag;
  }
}

struct StrikeCase {
  int char_height;
  int line_height;
};

class DialogFaceStrikes : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(DialogFaceStrikes, NearestCharacterHeight) {
  EXPECT_EQ(DialogFaceLineHeight(GetParam().char_height), GetParam().line_height);
  EXPECT_EQ(DialogFacePpem(GetParam().char_height), GetParam().line_height);
  EXPECT_EQ(DialogFaceExtent("", GetParam().char_height), (Size{0, GetParam().line_height}));
}

// 12 lies halfway between 11 and 13 and takes the smaller strike.
INSTANTIATE_TEST_SUITE_P(ByCharacterHeight, DialogFaceStrikes,
                         ::testing::Values(StrikeCase{1, 13}, StrikeCase{11, 13}, StrikeCase{12, 13},
                                           StrikeCase{13, 16}, StrikeCase{14, 16}, StrikeCase{15, 20},
                                           StrikeCase{16, 20}, StrikeCase{40, 20}));

struct MissingCase {
  const char* name;
  std::string text;
  int char_height;
  int width;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class DialogFaceMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(DialogFaceMissing, MeasuresAsNotdef) {
  EXPECT_EQ(DialogFaceExtent(GetParam().text, GetParam().char_height).width, GetParam().width);
}

// .notdef is 4, 5 and 6 pixels wide in the 13-, 16- and 20-pixel strikes;
// "0" is 6 wide in the 13-pixel strike.
INSTANTIATE_TEST_SUITE_P(CodePoints, DialogFaceMissing,
                         ::testing::Values(MissingCase{"cjk_in_13", "中", 11, 4}, MissingCase{"cjk_in_16", "中", 13, 5},
                                           MissingCase{"cjk_in_20", "中", 16, 6},
                                           // U+0219 has a glyph in the font file but no bitmap in the 13-pixel strike.
                                           MissingCase{"mapped_without_bitmap", "\u0219", 11, 4},
                                           // Four bytes, one code point: one box.
                                           MissingCase{"astral", "\U0001F600", 11, 4},
                                           MissingCase{"stray_continuation",
                                                       "0\x80"
                                                       "0",
                                                       11, 6 + 4 + 6},
                                           MissingCase{"truncated", "0\xD0", 11, 6 + 4},
                                           // An overlong "/": two malformed bytes.
                                           MissingCase{"overlong", "\xC0\xAF", 11, 8},
                                           MissingCase{"surrogate", "\xED\xA0\x80", 11, 12},
                                           MissingCase{"past_unicode", "\xF4\x90\x80\x80", 11, 16}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

// The geometry of the kinds of window (forms/control_measures.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/control_measures.h"

namespace {

struct ExtentCase {
  const char* tag;
  std::vector<forms::Rect> controls;
  forms::Size extent;
};

class ScrollExtentOf : public testing::TestWithParam<ExtentCase> {};

// The two edges are found separately, each as position plus size: a control at 8, 496 that
// measures 385 by 41 reaches 393 and 537.
TEST_P(ScrollExtentOf, IsTheFarthestRightAndBottomEdge) {
  EXPECT_EQ(forms::ScrollExtent(GetParam().controls), GetParam().extent);
}

// In the two-control row the right edges are 393, 11 and 310 and the bottoms 28, 488 and 537, so
// the extent joins the first control's right with the third's bottom. Partly outside, -20 + 30
// leaves 10 and -10 + 30 leaves 20.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScrollExtentOf,
    testing::Values(ExtentCase{"none", {}, {0, 0}},
                    ExtentCase{"one", {{8, 496, 385, 41}}, {393, 537}},
                    // The widest and the lowest may be different controls.
                    ExtentCase{"edges_from_two_controls", {{8, 8, 385, 20}, {8, 472, 3, 16}, {300, 500, 10, 37}},
                               {393, 537}},
                    // A control that lies left of or above the origin adds no room there.
                    ExtentCase{"partly_outside", {{-20, -10, 30, 30}}, {10, 20}},
                    ExtentCase{"empty_rectangle_counts_by_its_place", {{50, 60, 0, 0}}, {50, 60}}),
    [](const testing::TestParamInfo<ExtentCase>& info) { return std::string(info.param.tag); });

struct FitCase {
  const char* tag;
  forms::Rect old;
  forms::Size text;
  forms::Alignment alignment;
  forms::Rect fitted;
};

class LabelFit : public testing::TestWithParam<FitCase> {};

// The size comes wholly from the text. Right alignment holds the right edge: 340 + 13 is 353, and
// a text 40 wide then starts at 313. The left may go negative, as 15 - 30 gives -15; it is not
// held at 0.
TEST_P(LabelFit, KeepsTheTopAndTheAlignedEdge) {
  EXPECT_EQ(forms::FitLabel(GetParam().old, GetParam().text, GetParam().alignment), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelFit,
    testing::Values(FitCase{"left_grows_right", {8, 472, 3, 16}, {120, 16}, forms::Alignment::Left, {8, 472, 120, 16}},
                    FitCase{"left_shrinks", {8, 472, 120, 16}, {3, 16}, forms::Alignment::Left, {8, 472, 3, 16}},
                    FitCase{"right_grows_left", {340, 80, 13, 13}, {40, 13}, forms::Alignment::Right,
                            {313, 80, 40, 13}},
                    FitCase{"right_shrinks", {313, 80, 40, 13}, {6, 13}, forms::Alignment::Right, {347, 80, 6, 13}},
                    FitCase{"right_past_the_left_edge", {5, 0, 10, 13}, {30, 13}, forms::Alignment::Right,
                            {-15, 0, 30, 13}},
                    FitCase{"height_follows_the_font", {8, 8, 50, 13}, {50, 20}, forms::Alignment::Left,
                            {8, 8, 50, 20}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.tag); });

// A blank stands in for the empty text so that measuring it still yields a line's height; any
// other text, a single blank included, passes unchanged.
TEST(LabelFit, AnEmptyTextMeasuresAsOneBlank) {
  EXPECT_EQ(forms::LabelMeasuredText(""), " ");
  EXPECT_EQ(forms::LabelMeasuredText("12,5"), "12,5");
  EXPECT_EQ(forms::LabelMeasuredText(" "), " ");
}

struct FrameCase {
  forms::Size box;
  int line_height;
  forms::Rect dark;
};

class GroupBoxFrame : public testing::TestWithParam<FrameCase> {};

// The top line runs through the middle of the caption's line: 5 pixels down
// for the dialog face's 13, 9 for 20.
TEST_P(GroupBoxFrame, RunsThroughTheCaptionsLine) {
  // The qualified name is needed: inside the test the plain one means the fixture class.
  const forms::GroupBoxFrame frame = forms::GroupBoxFrameOf(GetParam().box, GetParam().line_height);
  EXPECT_EQ(frame.dark, GetParam().dark);
  EXPECT_EQ(frame.caption_left, 8);
}

// The expected top is half the line height in whole numbers, less one: 13 gives 5, 16 gives 7, and
// 1 gives -1, above the box. The width is one less than the box's, and the height is the box's
// less the top and one more pixel: 169 - 5 - 1 is 163.
INSTANTIATE_TEST_SUITE_P(Boxes, GroupBoxFrame,
                         testing::Values(FrameCase{{385, 169}, 13, {0, 5, 384, 163}},
                                         FrameCase{{385, 169}, 16, {0, 7, 384, 161}},
                                         FrameCase{{200, 100}, 20, {0, 9, 199, 90}},
                                         FrameCase{{10, 10}, 1, {0, -1, 9, 10}}));

// The eight pixels are added even to a line height of 0.
TEST(FieldHeight, IsTheLineAndEightPixels) {
  EXPECT_EQ(forms::FieldHeight(13), 21);
  EXPECT_EQ(forms::FieldHeight(16), 24);
  EXPECT_EQ(forms::FieldHeight(0), 8);
}

}  // namespace

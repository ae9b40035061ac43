// Fitting a layout to the screen's density (forms/density.h), over the
// in-memory toolkit's text heights (the dialog face's strikes: 13, 16, 20).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "forms/density.h"

namespace {

struct MulDivCase {
  int value;
  int numerator;
  int denominator;
  int result;
};

class MulDiv : public testing::TestWithParam<MulDivCase> {};

// Halves round away from zero, on either side of it.
TEST_P(MulDiv, RoundsToNearestHalvesAwayFromZero) {
  EXPECT_EQ(forms::MulDivRounded(GetParam().value, GetParam().numerator, GetParam().denominator), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Values, MulDiv,
                         testing::Values(MulDivCase{8, 120, 96, 10}, MulDivCase{75, 120, 96, 94},
                                         MulDivCase{25, 120, 96, 31}, MulDivCase{1, 1, 2, 1},
                                         MulDivCase{-1, 1, 2, -1}, MulDivCase{3, 1, 2, 2}, MulDivCase{-3, 1, 2, -2},
                                         MulDivCase{5, 2, 4, 3}, MulDivCase{0, 7, 3, 0},
                                         // The product overflows 32 bits; the result does not.
                                         MulDivCase{2000000000, 3, 4, 1500000000}));

TEST(MulDiv, RefusesADenominatorThatIsNotPositive) {
  EXPECT_THROW(forms::MulDivRounded(1, 1, 0), std::invalid_argument);
  EXPECT_THROW(forms::MulDivRounded(1, 1, -2), std::invalid_argument);
}

// Controls that touch keep touching: far edges are scaled, not sizes.
TEST(Scaling, ScalesEdgesSoThatNeighboursKeepTouching) {
  const forms::Scaling scaling(16, 13);
  const forms::Rect left = scaling.Bounds({8, 8, 121, 21});
  const forms::Rect right = scaling.Bounds({129, 8, 121, 21});
  EXPECT_EQ(left, (forms::Rect{10, 10, 149, 26}));
  EXPECT_EQ(left.Right(), right.left);
  EXPECT_EQ(scaling.Font({"Arial", 16}).char_height, 20);
  EXPECT_FALSE(scaling.IsIdentity());
  EXPECT_TRUE(forms::Scaling().IsIdentity());
  EXPECT_THROW(forms::Scaling(0, 13), std::invalid_argument);
}

struct FitCase {
  const char* tag;
  int screen_density;
  int char_height;   // the base font's, scaled
  int text_height;   // its text height on the screen
  forms::Rect bounds;  // {8, 8, 121, 21} as stored, fitted
};

class DensityFit : public testing::TestWithParam<FitCase> {};

TEST_P(DensityFit, ScalesTheFontByDensityAndTheLayoutByTextHeight) {
  const forms::FontChoice base{forms::kDialogFamily, 11};
  const forms::DensityFit fit = forms::FitToDensity(base, 96, 13, GetParam().screen_density);
  EXPECT_EQ(fit.base_font.family, forms::kDialogFamily);
  EXPECT_EQ(fit.base_font.char_height, GetParam().char_height);
  EXPECT_EQ(fit.text_height, GetParam().text_height);
  EXPECT_EQ(fit.scaling.Bounds({8, 8, 121, 21}), GetParam().bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DensityFit,
    testing::Values(FitCase{"own_density", 96, 11, 13, {8, 8, 121, 21}},
                    // 11 * 120 / 96 = 13.75: the 10-point strike, text height 16.
                    FitCase{"120", 120, 14, 16, {10, 10, 149, 26}},
                    // 11 * 144 / 96 = 16.5, rounded up: the 12-point strike.
                    FitCase{"144", 144, 17, 20, {12, 12, 186, 33}},
                    // A density whose font lands on the same strike changes nothing.
                    FitCase{"same_strike", 100, 11, 13, {8, 8, 121, 21}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.tag); });

}  // namespace

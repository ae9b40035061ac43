#include <gtest/gtest.h>

#include <string>

#include "budget/powers_of_ten.h"
#include "test_support.h"

namespace budget {
namespace {

// Every table entry against the correctly rounded power that glibc computes.
std::string PowerText(int n) { return "1e" + std::to_string(n); }

TEST(PowersOfTen, FineEntriesAreTheNearestValues) {
  for (int k = 0; k < kFinePowerCount; ++k) {
    EXPECT_EQ(BitsOf(FinePowerOfTen(k)), NearestTo(PowerText(k).c_str())) << "10^" << k;
  }
}

TEST(PowersOfTen, MiddleEntriesAreTheNearestValues) {
  for (int k = 1; k <= kMiddlePowerCount; ++k) {
    EXPECT_EQ(BitsOf(MiddlePowerOfTen(k)), NearestTo(PowerText(32 * k).c_str())) << "10^" << 32 * k;
  }
}

TEST(PowersOfTen, CoarseEntriesAreTheNearestValues) {
  for (int k = 1; k <= kCoarsePowerCount; ++k) {
    EXPECT_EQ(BitsOf(CoarsePowerOfTen(k)), NearestTo(PowerText(512 * k).c_str())) << "10^" << 512 * k;
  }
}

// Up to 10^27 a power is one exact entry, so scaling is one rounded operation.
TEST(ScaleByPowerOfTen, SmallPowersAreOneCorrectRounding) {
  const Extended three = Extended::FromInt(3);
  for (int p = -27; p <= 27; ++p) {
    const std::string text = "3e" + std::to_string(p);
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(three, p)), NearestTo(text.c_str())) << text;
  }
}

// 4933 = 5 + 32 x 10 + 512 x 9: three rounded products, in table order.
TEST(ScaleByPowerOfTen, LargePowersMeetEachTableInTurn) {
  const Extended tenth = Extended::FromInt(1) / Extended::FromInt(10);
  const Extended by_steps = tenth * FinePowerOfTen(5) * MiddlePowerOfTen(10) * CoarsePowerOfTen(9);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(tenth, 4933)), BitsOf(by_steps));
  const Extended big = Extended::FromInt(7) * CoarsePowerOfTen(9);
  const Extended down = big / FinePowerOfTen(5) / MiddlePowerOfTen(10) / CoarsePowerOfTen(9);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(big, -4933)), BitsOf(down));
}

TEST(ScaleByPowerOfTen, ZeroPowerLeavesEvenASubnormalUntouched) {
  const Extended subnormal = Extended::FromBits(0x0000, 0x0000000000000123);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(subnormal, 0)), BitsOf(subnormal));
}

TEST(ScaleByPowerOfTen, PowersFromMinus5120DownGiveZero) {
  const Extended huge = Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(huge, -5120)), (ExtendedBits{0, 0}));
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(-huge, -2000000000)), (ExtendedBits{0, 0}));
  // One above, the value is divided by 10^5119 and is merely tiny.
  EXPECT_NE(BitsOf(ScaleByPowerOfTen(huge, -5119)), (ExtendedBits{0, 0}));
}

}  // namespace
}  // namespace budget

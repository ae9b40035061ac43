// The tests' exact reference against glibc and the x87 unit, where they
// exist: decimal texts against strtold, products, quotients and sums against
// the unit's own operations. On other targets the reference stands in for
// both, so it must agree with them everywhere it is used, the subnormal range
// and the overflow threshold included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "exact_rounding.h"
#include "test_support.h"

#if defined(BUDGET_X87_LONG_DOUBLE)

namespace budget {
namespace {

ExtendedBits Strtold(const std::string& text) { return BitsOfLongDouble(std::strtold(text.c_str(), nullptr)); }

TEST(ExactRounding, DecimalTextsAgreeWithGlibc) {
  for (const char* text : {"0", "0.25", "0.1", "1.5", "5", "1e27", "1e-27", "3e-27", "1e4608", "1e4932", "1.2e4932",
                           "1.18973149535723176502e4932", "1e-4900", "3.6e-4951", "1.8e-4951", "3.3e-4932",
                           "18446744073709551615", "18446744073709551616", "-12345.678", "0.000012"}) {
    EXPECT_EQ(exact::NearestTo(text), Strtold(text)) << text;
  }
  std::mt19937_64 random(42);
  for (int n = 0; n < 3000; ++n) {
    std::string text(1, static_cast<char>('1' + random() % 9));
    const int digits = static_cast<int>(random() % 30);
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    text += "e" + std::to_string(static_cast<int>(random() % 9900) - 4960);
    ASSERT_EQ(exact::NearestTo(text), Strtold(text)) << text;
  }
}

// A finite non-negative pattern, from the subnormal range to the top.
ExtendedBits RandomOperand(std::mt19937_64& random) {
  const unsigned biased = random() % 8 == 0 ? 0 : static_cast<unsigned>(random() % 0x7FFF);
  const std::uint64_t significand = random();
  if (biased == 0) return {0, significand >> (random() % 64)};
  return {static_cast<std::uint16_t>(biased), significand | (1ULL << 63)};
}

// Both operands near one of the ends of the range, or anywhere.
ExtendedBits Near(std::mt19937_64& random, unsigned centre) {
  const auto biased = static_cast<unsigned>(static_cast<int>(centre) + static_cast<int>(random() % 160) - 80);
  return {static_cast<std::uint16_t>(biased), random() | (1ULL << 63)};
}

TEST(ExactRounding, OperationsAgreeWithTheUnit) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 30000; ++n) {
    ExtendedBits a = RandomOperand(random);
    ExtendedBits b = RandomOperand(random);
    switch (n % 4) {
      case 1:  // products by the underflow threshold
        a = Near(random, 0x1FFF);
        b = Near(random, 0x2000);
        break;
      case 2:  // products by the overflow threshold
        a = Near(random, 0x5FFF);
        b = Near(random, 0x5FFF);
        break;
      case 3:  // quotients by the underflow threshold
        a = Near(random, 0x0100);
        b = Near(random, 0x3FFF + 0x0100);
        break;
    }
    const long double x = LongDoubleOf(a);
    const long double y = LongDoubleOf(b);
    ASSERT_EQ(exact::Product(a, b), BitsOfLongDouble(x * y)) << a << " * " << b;
    ASSERT_EQ(exact::Sum(a, b), BitsOfLongDouble(x + y)) << a << " + " << b;
    if (b.significand != 0) {
      ASSERT_EQ(exact::Quotient(a, b), BitsOfLongDouble(x / y)) << a << " / " << b;
      ASSERT_EQ(exact::Quotient(b, a.significand != 0 ? a : b), BitsOfLongDouble(y / (a.significand != 0 ? x : y)));
    }
  }
}

}  // namespace
}  // namespace budget

#endif

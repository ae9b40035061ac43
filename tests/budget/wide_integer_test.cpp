// The 128-bit product and quotient against the compiler's own 128-bit
// arithmetic: the edges where an estimated digit needs correcting, or a
// partial sum carries, then seeded random operands.
#include "budget/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace budget {
namespace {

constexpr std::uint64_t kMax = ~0ULL;
constexpr std::uint64_t kTop = 1ULL << 63;

struct DivisionCase {
  std::uint64_t high, low, divisor;
};

void ExpectQuotient(const DivisionCase& c) {
  const UInt128 dividend = (UInt128{c.high} << 64) | c.low;
  const WideQuotient got = DivideNormalized(c.high, c.low, c.divisor);
  EXPECT_EQ(got.quotient, static_cast<std::uint64_t>(dividend / c.divisor))
      << std::hex << c.high << ":" << c.low << " / " << c.divisor;
  EXPECT_EQ(got.remainder, static_cast<std::uint64_t>(dividend % c.divisor))
      << std::hex << c.high << ":" << c.low << " / " << c.divisor;
}

class DivideNormalizedEdges : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(DivideNormalizedEdges, MatchesTheWideDivision) { ExpectQuotient(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, DivideNormalizedEdges,
                         ::testing::Values(
                             // The largest quotient and remainder: high just below the divisor.
                             DivisionCase{kMax - 1, kMax, kMax}, DivisionCase{kTop - 1, kMax, kTop},
                             DivisionCase{kTop, kMax, kTop | 1},
                             // A divisor whose lower half is all ones or zero: the first estimate
                             // from its upper half is furthest off, or exact.
                             DivisionCase{0x80000000FFFFFFFEULL, kMax, 0x80000000FFFFFFFFULL},
                             DivisionCase{0x7FFFFFFFFFFFFFFFULL, 0, 0x8000000100000000ULL},
                             DivisionCase{0xFFFFFFFEFFFFFFFFULL, kMax, 0xFFFFFFFF00000000ULL},
                             DivisionCase{0x8000000000000000ULL, 0, 0xFFFFFFFFFFFFFFFFULL},
                             // Nothing above: the quotient is 0 or 1.
                             DivisionCase{0, 0, kTop}, DivisionCase{0, kMax, kTop}, DivisionCase{0, kTop - 1, kTop},
                             // Exact quotients, remainder 0.
                             DivisionCase{kTop >> 1, 0, kTop}, DivisionCase{0x7FFFFFFFFFFFFFFFULL, kTop, kMax},
                             // The division's own shape: a significand over a larger one, and the
                             // remainder carried into the second half.
                             DivisionCase{0xA000000000000000ULL, 0, 0xC000000000000000ULL},
                             DivisionCase{0x5000000000000000ULL, 0, 0xA000000000000001ULL}));

TEST(DivideNormalized, RandomOperandsMatchTheWideDivision) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t divisor = random() | kTop;
    // Half of them with high close below the divisor, where the digits are
    // largest and the estimates need correcting most often.
    const std::uint64_t high = (i % 2 == 0) ? random() % divisor : divisor - 1 - (random() & 0xFFFF) % divisor;
    const DivisionCase c{high, random(), divisor};
    ExpectQuotient(c);
    if (HasFailure()) return;
  }
}

struct ProductCase {
  std::uint64_t a, b;
};

class MultiplyFullEdges : public ::testing::TestWithParam<ProductCase> {};

TEST_P(MultiplyFullEdges, MatchesTheWideProduct) {
  const ProductCase c = GetParam();
  EXPECT_TRUE(MultiplyFull(c.a, c.b) == UInt128{c.a} * UInt128{c.b}) << std::hex << c.a << " x " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Table, MultiplyFullEdges,
                         ::testing::Values(ProductCase{kMax, kMax}, ProductCase{kMax, 1}, ProductCase{0, kMax},
                                           // Middle partial products that carry into the upper half.
                                           ProductCase{0xFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL},
                                           ProductCase{0xFFFFFFFF00000000ULL, 0x00000000FFFFFFFFULL},
                                           ProductCase{0x1FFFFFFFFULL, 0x1FFFFFFFFULL}, ProductCase{kTop, kTop},
                                           ProductCase{kTop | 1, kMax}));

TEST(MultiplyFull, RandomOperandsMatchTheWideProduct) {
  std::mt19937_64 random(1215);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = random(), b = random();
    ASSERT_TRUE(MultiplyFull(a, b) == UInt128{a} * UInt128{b}) << std::hex << a << " x " << b;
  }
}

}  // namespace
}  // namespace budget

// The tests' reference for rounded values: exact rational arithmetic on
// natural numbers of any size, rounded once to the extended format (nearest,
// ties to even, gradually to subnormal values, beyond the range to
// infinity). It needs no x87 unit, so the same expectations hold on every
// target; where the unit exists, exact_rounding_test checks it against glibc
// and the unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "budget/extended_bits.h"

namespace budget::exact {

// The extended value nearest to a decimal text "[-]digits[.digits][e[+-]digits]".
ExtendedBits NearestTo(std::string_view text);

// The extended value nearest to n x 10^power.
ExtendedBits NearestToScaled(std::uint64_t n, long power);

// a x b, a / b and a + b of two finite extended values, rounded once.
// Signs are not supported: both operands are non-negative.
ExtendedBits Product(ExtendedBits a, ExtendedBits b);
ExtendedBits Quotient(ExtendedBits a, ExtendedBits b);
ExtendedBits Sum(ExtendedBits a, ExtendedBits b);

}  // namespace budget::exact

// A deterministic source of extended values for checking FormatDecimalText
// against its steps: any pattern at all, and a large share where the text is
// hard to get right or where the conversion changes its way of working
// (whole numbers by 10^15, the ends of the exact powers of ten, neighbours
// of powers of ten, short decimals as the window shows them, the subnormal
// range and the largest values).
#pragma once

#include <cstdint>

#include "budget/extended_bits.h"

namespace budget {

class FormatPatternSource {
 public:
  explicit FormatPatternSource(std::uint64_t seed);
  ExtendedBits Next();

 private:
  std::uint64_t Bits();
  std::uint64_t Below(std::uint64_t n);  // uniform in [0, n)
  ExtendedBits Whole(std::uint64_t n) const;
  std::uint64_t state_;
};

}  // namespace budget

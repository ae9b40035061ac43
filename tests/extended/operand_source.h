// A deterministic source of operands for one operation, drawn so that a
// large share of them lands where extended arithmetic is hard to get right:
// ties at the last bit, cancellation, subnormal operands and results,
// results at the overflow boundary, exact powers of two and ten, signed
// zeros, the extreme values, NaNs, infinities and the encodings that only
// the x87 format has (unnormals, pseudo-denormals, pseudo-NaNs,
// pseudo-infinities).
#pragma once

#include <cstdint>

#include "operation.h"

namespace budget::extended_test {

class OperandSource {
 public:
  OperandSource(Operation op, std::uint64_t seed);

  Operands Next();

 private:
  std::uint64_t Bits();
  std::uint64_t Below(std::uint64_t n);  // uniform in [0, n)
  bool Chance(unsigned one_in);
  std::uint64_t ShiftedRight(std::uint64_t x);  // by a uniform 0 to 63 bits

  std::uint64_t Significand();  // a 64-bit significand with bit 63 set
  ExtendedBits Value();               // any operand, weighted towards the hard places
  ExtendedBits Special();
  ExtendedBits WithExponent(int biased);
  ExtendedBits Related(const ExtendedBits& a);  // near a in value, to cancel or compare equal
  Operands Pair();
  Operands ProductNearBoundary(bool divide);
  ExtendedBits DoubleBoundary();
  ExtendedBits IntegerBoundary();
  std::uint64_t DoublePattern();
  std::uint64_t IntegerPattern();

  Operation op_;
  std::uint64_t state_[4];
};

}  // namespace budget::extended_test

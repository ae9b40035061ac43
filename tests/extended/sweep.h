// Runs one operation over many generated operands on both backends and
// collects where they disagree.
#pragma once

#include <cstdint>
#include <vector>

#include "operation.h"

namespace budget::extended_test {

struct Disagreement {
  Operands in;
  Outcome native;
  Outcome soft;
};

struct SweepResult {
  std::uint64_t runs = 0;
  std::uint64_t disagreements = 0;
  std::vector<Disagreement> first;  // the first few, to report
};

// The seed every sweep starts from, so that a failure can be replayed.
inline constexpr std::uint64_t kSweepSeed = 0x87A2'5EED'0080'0037ULL;

SweepResult Sweep(Operation op, std::uint64_t runs, std::uint64_t seed = kSweepSeed, std::size_t keep = 8);

}  // namespace budget::extended_test

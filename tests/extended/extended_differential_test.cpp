// Every operation over generated operands, on the x87 unit and on the
// software backend: results and flags must agree bit for bit. The runs per
// operation come from EXTENDED_DIFFERENTIAL_RUNS when it is set (a slow
// sanitizer build can take fewer); the long executable takes many more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "budget/extended.h"
#include "operand_source.h"
#include "sweep.h"

namespace budget::extended_test {
namespace {

std::uint64_t RunsPerOperation() {
  constexpr std::uint64_t kDefaultRuns = 300'000;
  const char* text = std::getenv("EXTENDED_DIFFERENTIAL_RUNS");
  if (text == nullptr || *text == '\0') return kDefaultRuns;
  return std::strtoull(text, nullptr, 10);
}

}  // namespace

// Test names and CTest entries show the operation, not its bytes.
void PrintTo(Operation op, std::ostream* os) { *os << OperationName(op); }

namespace {

class DifferentialSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(DifferentialSweep, AgreesWithTheUnit) {
  const Operation op = GetParam();
  const SweepResult r = Sweep(op, RunsPerOperation());
  for (const Disagreement& d : r.first) {
    ADD_FAILURE() << Describe(op, d.in) << "\n  x87  " << Describe(op, d.native) << "\n  soft " << Describe(op, d.soft);
  }
  EXPECT_EQ(r.disagreements, 0u) << "of " << r.runs << " runs";
}

INSTANTIATE_TEST_SUITE_P(AllOperations, DifferentialSweep, ::testing::ValuesIn(kAllOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                           return std::string(OperationName(info.param));
                         });

// A sweep proves little if its operands never reach the hard places. Each
// arithmetic operation must, on the unit itself, raise every flag it can
// raise and give subnormal results in a fair share of the runs.
struct Reach {
  Operation op;
  unsigned flags;  // every flag the operation can raise
};

void PrintTo(const Reach& reach, std::ostream* os) { *os << OperationName(reach.op); }

class GeneratorReach : public ::testing::TestWithParam<Reach> {};

TEST_P(GeneratorReach, HitsEveryFlagAndSubnormalResults) {
  constexpr int kRuns = 100'000;
  constexpr int kAtLeast = kRuns / 1000;
  const Reach reach = GetParam();
  OperandSource source(reach.op, kSweepSeed);
  int per_flag[6] = {};
  int subnormal = 0;
  for (int i = 0; i < kRuns; ++i) {
    const Outcome out = RunNative(reach.op, source.Next());
    for (int bit = 0; bit < 6; ++bit) per_flag[bit] += (out.flags >> bit) & 1;
    if ((out.sign_exponent & 0x7FFF) == 0 && out.value != 0) ++subnormal;
  }
  for (int bit = 0; bit < 6; ++bit) {
    if (reach.flags & (1u << bit)) {
      EXPECT_GE(per_flag[bit], kAtLeast) << "flag " << (1u << bit);
    }
  }
  EXPECT_GE(subnormal, kAtLeast);
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, GeneratorReach,
    ::testing::Values(
        // A sum below the normal range is always exact: no underflow.
        Reach{Operation::kAdd, kFpInvalid | kFpDenormal | kFpOverflow | kFpInexact},
        Reach{Operation::kSubtract, kFpInvalid | kFpDenormal | kFpOverflow | kFpInexact},
        Reach{Operation::kMultiply, kFpInvalid | kFpDenormal | kFpOverflow | kFpUnderflow | kFpInexact},
        Reach{Operation::kDivide,
              kFpInvalid | kFpDenormal | kFpDivByZero | kFpOverflow | kFpUnderflow | kFpInexact}),
    [](const ::testing::TestParamInfo<Reach>& info) { return std::string(OperationName(info.param.op)); });

}  // namespace
}  // namespace budget::extended_test

// The long differential run: every operation over at least ten million
// generated operands (another count and seed may be given as arguments:
// extended_differential_long [runs [seed]]), each run on
// the x87 unit and on the software backend. Prints the runs and the
// disagreements per operation and fails on any disagreement.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sweep.h"

int main(int argc, char** argv) {
  using namespace budget::extended_test;
  std::uint64_t runs = 10'000'000;
  std::uint64_t seed = kSweepSeed;
  if (argc > 1) runs = std::strtoull(argv[1], nullptr, 10);
  if (argc > 2) seed = std::strtoull(argv[2], nullptr, 0);
  std::uint64_t total_disagreements = 0;
  std::printf("%-18s %12s %14s\n", "operation", "runs", "disagreements");
  for (const Operation op : kAllOperations) {
    const SweepResult r = Sweep(op, runs, seed);
    total_disagreements += r.disagreements;
    std::printf("%-18s %12llu %14llu\n", OperationName(op), static_cast<unsigned long long>(r.runs),
                static_cast<unsigned long long>(r.disagreements));
    for (const Disagreement& d : r.first) {
      std::printf("  %s\n    x87  %s\n    soft %s\n", Describe(op, d.in).c_str(), Describe(op, d.native).c_str(),
                  Describe(op, d.soft).c_str());
    }
    std::fflush(stdout);
  }
  return total_disagreements == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

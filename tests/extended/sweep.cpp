/*
 * Feeds one seeded stream of operands to both backends in turn, counting a disagreement whenever
 * result bits or flags differ.
 */
#include "sweep.h"

#include "operand_source.h"

namespace budget::extended_test {

SweepResult Sweep(Operation op, std::uint64_t runs, std::uint64_t seed, std::size_t keep) {
  OperandSource source(op, seed);
  SweepResult result;
  for (; result.runs < runs; ++result.runs) {
    const Operands in = source.Next();
    const Outcome native = RunNative(op, in);
    const Outcome soft = RunSoft(op, in);
    if (native == soft) continue;
    ++result.disagreements;
    // Later disagreements are still counted, but at most `keep` are stored.
    if (result.first.size() < keep) result.first.push_back({in, native, soft});
  }
  return result;
}

}  // namespace budget::extended_test

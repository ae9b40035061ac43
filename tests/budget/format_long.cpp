// The long run of FormatDecimalText against its steps written out one by
// one: format_long [count [seed]]. Prints the count and every disagreement
// (up to ten) and fails on any.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "budget/decimal_mark.h"
#include "budget/decimal_text.h"
#include "format_by_steps.h"
#include "format_patterns.h"

int main(int argc, char** argv) {
  std::uint64_t count = 10'000'000;
  std::uint64_t seed = 20260515;
  if (argc > 1) count = std::strtoull(argv[1], nullptr, 10);
  if (argc > 2) seed = std::strtoull(argv[2], nullptr, 0);
  budget::AdoptDecimalSeparator(",");
  budget::FormatPatternSource source(seed);
  std::uint64_t disagreements = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const budget::ExtendedBits b = source.Next();
    const budget::Extended v = budget::FromBits(b);
    const std::string text = budget::FormatDecimalText(v);
    const std::string steps = budget::FormatBySteps(v, ',');
    if (text == steps) continue;
    if (++disagreements <= 10) {
      std::printf("%04X:%016llX  %s  steps %s\n", b.sign_exponent, static_cast<unsigned long long>(b.significand),
                  text.c_str(), steps.c_str());
    }
  }
  std::printf("%llu values, %llu disagreements\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(disagreements));
  return disagreements == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

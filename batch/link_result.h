// One link run through the core, with every text the window would show for
// it kept as the core handed it over.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "budget/decimal_text_memo.h"
#include "budget/link_budget.h"

namespace batch {

struct LinkResult {
  std::string warning;                                  // empty unless P < S
  std::size_t rows_shown = 0;                           // row results written before the end or a failure
  std::array<std::string, budget::kRowCount> row_texts; // the first rows_shown are set
  bool has_verdict = false;
  budget::VerdictColour colour = budget::VerdictColour::Red;
  std::string verdict;                                  // set when has_verdict
  bool failed = false;
  std::string error;                                    // set when failed

  bool Operable() const { return has_verdict && colour == budget::VerdictColour::Green; }

  // The number inside the verdict: dB left over when operable, dB missing
  // when not; cut from the verdict text, so it is the core's own digits.
  // Empty without a verdict.
  std::string_view LeftOrMissing() const;
  // Where LeftOrMissing lies in the verdict, found once as the verdict is set.
  std::size_t number_at = 0;
  std::size_t number_size = 0;
};

// Runs the link budget over the texts, as one press of the window's button,
// and keeps what it reports. The previous contents of `result` are replaced;
// its strings keep their capacity, so a reused result allocates little.
// `memo` keeps the texts' values from link to link (one per thread).
void RunLink(const budget::FieldTexts& texts, LinkResult& result, budget::DecimalTextMemo& memo);

}  // namespace batch

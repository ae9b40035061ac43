// The report page put together from the rows in input order. A short input
// is shown whole: every row in the table, in input order. Past a limit the
// page would grow with the input until no browser could open it, so it
// shows a histogram of every link's balance instead, with the table and
// charts of the worst rows only, and says so at its top. Either way the
// page is written at the end, when the count is known; until then it keeps
// at most the limit's rows, so its memory stays bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/balance_histogram.h"
#include "batch/chunk.h"
#include "batch/html_report.h"
#include "batch/report_part.h"

namespace batch {

class ReportPage {
 public:
  // Up to this many rows the page shows every one.
  static constexpr std::uint64_t kWholeLimit = 2000;
  // Past it, the page shows this many of the worst.
  static constexpr std::size_t kWorstShown = 500;

  explicit ReportPage(const HtmlReport& report) : report_(report) {}

  // Takes the rows of a chunk, in input order.
  void Add(const ReportPart& part);
  // Appends the whole page; `decimal_mark` writes the histogram's numbers.
  void End(const Tally& tally, char decimal_mark, std::string& out);

 private:
  struct Kept {
    RowStanding standing;
    double balance;
    std::uint64_t order;  // the row's place in the input
    std::string html;
  };
  // The order of the worst rows: rows not read, then failing links, then
  // links by balance, least first; the earlier row first among equals.
  static bool Worse(const Kept& a, const Kept& b);
  static bool Worse(RowStanding standing, double balance, std::uint64_t order, const Kept& b);
  void StartSummary();

  const HtmlReport& report_;
  BalanceHistogram histogram_;
  std::uint64_t rows_ = 0;
  bool summary_ = false;
  // Every row so far, in input order, until the limit is passed; then a
  // heap of the worst kWorstShown, the least bad on top.
  std::vector<Kept> kept_;
};

}  // namespace batch

// The report page put together from the rows in input order. A short input
// is shown whole: every row in the table, in input order. Past a limit the
// page would grow with the input until no browser could open it, so it
// shows a histogram of every link's balance instead, with the table and
// charts of the links of least balance and of the first rows that could not
// be computed only, and says so at its top. Either way the
// page is written at the end, when the count is known; until then it keeps
// at most the limit's rows, so its memory stays bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
  // Past it, the page shows the links of least balance, this many...
  static constexpr std::size_t kWorstShown = 500;
  // ... after the first rows that could not be computed, this many, which
  // a spreadsheet's failing column may make plentiful.
  static constexpr std::size_t kUncomputedShown = 100;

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
    double chart_width;
    std::string html;
  };
  // Of two links, the one of less balance; the earlier among equals.
  static bool Worse(double balance, std::uint64_t order, const Kept& b) {
    return balance != b.balance ? balance < b.balance : order < b.order;
  }
  void Keep(Kept&& row);
  void StartSummary();
  // Passes the bounds of what can still be kept on to the workers.
  void TellWorkers() const;

  const HtmlReport& report_;
  BalanceHistogram histogram_;
  std::uint64_t rows_ = 0;
  bool summary_ = false;
  // Until the limit is passed every row, in input order, in `links_`.
  // Then the rows that could not be computed, the first ones in input
  // order, in `uncomputed_`, and a heap of the links of least balance,
  // the greatest of them on top, in `links_`.
  std::vector<Kept> uncomputed_;
  std::vector<Kept> links_;
};

}  // namespace batch

// The report page: one self-contained HTML file (no script, nothing loaded
// from elsewhere) with a table of the links and a waterfall chart for each.
// HtmlReport writes the page's parts and, on the workers, each row's;
// ReportPage (report_page.h) puts them together in order.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "batch/chunk.h"
#include "batch/output_row.h"
#include "batch/report_part.h"
#include "budget/link_budget.h"

namespace batch {

class HtmlReport {
 public:
  HtmlReport(const Layout& layout, std::string_view source_name) : layout_(layout), source_name_(source_name) {}

  // The page's head, its heading and the name of the input. The chart
  // column is made `chart_width` pixels wide, the widest chart on the page.
  void Head(double chart_width, std::string& out) const;
  // What the page holds of a run: the counts of its rows.
  static void Counts(const Tally& tally, std::string& out);
  // What the charts' letters and numbers stand for.
  static void Legend(std::string& out);
  // The table's start with its column headings, and its end.
  void TableStart(std::string& out) const;
  static void TableEnd(std::string& out);
  static void PageEnd(std::string& out);

  // Appends one row of the table and its mark. `texts` are the field texts
  // the link ran with; unused for a malformed row. Const, so that workers
  // share one object. A row the page will not keep (see KeepOnly) gets its
  // mark and no HTML.
  void Row(const OutputRow& row, const budget::FieldTexts& texts, ReportPart& out) const;

  // Tells the workers which rows the page can still keep: links of a
  // balance below `balance_below` (every link while it is NaN), and rows
  // that could not be computed only while `uncomputed` holds. Called on the
  // delivering thread, only ever narrowing: a row the page would drop
  // anyway then costs no HTML.
  void KeepOnly(double balance_below, bool uncomputed) const {
    keep_below_.store(balance_below, std::memory_order_relaxed);
    keep_uncomputed_.store(uncomputed, std::memory_order_relaxed);
  }

 private:
  const Layout& layout_;
  std::string source_name_;
  mutable std::atomic<double> keep_below_{std::numeric_limits<double>::quiet_NaN()};
  mutable std::atomic<bool> keep_uncomputed_{true};
};

// A user's text for a table cell: escaped, and past 160 characters cut with
// an ellipsis, the whole text then in the cell's title, shown on hover.
// `cell` is the start of the element up to its closing '>', which is added.
void AppendUserCell(std::string_view cell, std::string_view text, std::string_view end, std::string& out);

// The message of a malformed row, in Russian: "строка N: " and what is
// wrong with it, from the reader's own words for the problem.
std::string RussianRowProblem(std::uint64_t line, std::string_view problem);

}  // namespace batch

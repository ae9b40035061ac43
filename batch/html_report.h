// The report page: one self-contained HTML file (no script, nothing loaded
// from elsewhere) with a table of every link and its waterfall chart.
// Written as the rows come, so it costs no memory per row.
#pragma once

#include <string>
#include <string_view>

#include "batch/chunk.h"
#include "batch/output_row.h"
#include "budget/link_budget.h"

namespace batch {

class HtmlReport {
 public:
  HtmlReport(const Layout& layout, std::string_view source_name) : layout_(layout), source_name_(source_name) {}

  void Start(std::string& out) const;
  // `texts` are the field texts the link ran with; unused for a malformed row.
  void Row(const OutputRow& row, const budget::FieldTexts& texts, std::string& out) const;
  void End(const Tally& tally, std::string& out) const;

 private:
  const Layout& layout_;
  std::string source_name_;
};

}  // namespace batch

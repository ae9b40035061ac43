// Result rows as CSV: the user's columns, then the result columns.
#pragma once

#include "batch/output_row.h"

namespace batch {

class CsvFormat final : public RowFormat {
 public:
  CsvFormat(const Layout& layout, char delimiter) : layout_(layout), delimiter_(delimiter) {}

  void Start(std::string& out) const override;
  void Row(const OutputRow& row, std::string& out) const override;
  void End(bool, std::string&) const override {}

 private:
  void Cell(std::string_view text, bool first, std::string& out) const;

  const Layout& layout_;
  char delimiter_;
};

// Appends a CSV field, quoted when it holds the delimiter, a quote or a
// line break, or has blanks or tabs at either end (which many readers
// would trim); a quote inside is doubled.
void AppendCsvField(std::string_view text, char delimiter, std::string& out);

}  // namespace batch

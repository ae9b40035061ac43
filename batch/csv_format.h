// Result rows as CSV: the user's columns, then the result columns.
#pragma once

#include <array>

#include "batch/output_row.h"

namespace batch {

// The characters that make a field need quotes under one delimiter.
class CsvQuoting {
 public:
  explicit CsvQuoting(char delimiter);
  // Appends a CSV field, quoted when it holds the delimiter, a quote or a
  // line break, or has blanks or tabs at either end (which many readers
  // would trim); a quote inside is doubled.
  void Append(std::string_view text, std::string& out) const;

 private:
  // Whether `text` holds the delimiter, a quote or a line break.
  bool HoldsSpecial(std::string_view text) const;

  [[maybe_unused]] char delimiter_;  // read by the SSE2 search alone (none in WebAssembly)
  std::array<bool, 256> special_{};
};

class CsvFormat final : public RowFormat {
 public:
  CsvFormat(const Layout& layout, char delimiter) : layout_(layout), delimiter_(delimiter), quoting_(delimiter) {}

  void Start(std::string& out) const override;
  void Row(const OutputRow& row, std::string& out) const override;
  void End(bool, std::string&) const override {}

 private:
  void Cell(std::string_view text, bool first, std::string& out) const;

  const Layout& layout_;
  char delimiter_;
  CsvQuoting quoting_;
};

}  // namespace batch

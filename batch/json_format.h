// Result rows as one JSON array of objects, one object a line: the user's
// columns by their header names made distinct (Layout::user_keys), as the
// input had them (strings), then the results: each row's loss and the
// number of the verdict as JSON numbers, the window's texts with a full stop
// for the decimal mark (so that no digit changes), the rest as strings.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "batch/output_row.h"

namespace batch {

class JsonFormat final : public RowFormat {
 public:
  explicit JsonFormat(const Layout& layout);

  void Start(std::string& out) const override;
  void Row(const OutputRow& row, std::string& out) const override;
  void End(bool any_rows, std::string& out) const override;

 private:
  const Layout& layout_;
  // Each key as a row writes it, quoted and escaped once for all rows:
  // the user's columns, then the results' ("rows" for the element rows),
  // each but the first led by its comma.
  std::vector<std::string> user_keys_;
  std::array<std::string, budget::kRowCount> row_keys_;
  std::string verdict_key_, operable_key_, left_or_missing_key_, warning_key_, error_key_;
};

// Appends a JSON string: quotes, backslashes and control characters
// escaped, every other byte as it is.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace batch

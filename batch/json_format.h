// Result rows as one JSON array of objects, one object a line: the user's
// columns by their header names made distinct (Layout::user_keys), then the
// results.
#pragma once

#include "batch/output_row.h"

namespace batch {

class JsonFormat final : public RowFormat {
 public:
  explicit JsonFormat(const Layout& layout) : layout_(layout) {}

  void Start(std::string& out) const override;
  void Row(const OutputRow& row, std::string& out) const override;
  void End(bool any_rows, std::string& out) const override;

 private:
  const Layout& layout_;
};

// Appends a JSON string: quotes, backslashes and control characters
// escaped, every other byte as it is.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace batch

// One row of the output as the formats see it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/chunk.h"
#include "batch/header.h"
#include "batch/link_result.h"

namespace batch {

struct OutputRow {
  const Chunk* chunk;
  const Chunk::Entry* entry;
  const LinkResult* result;  // null for a malformed row
  bool first;                // the first data row of the whole output

  bool Malformed() const { return result == nullptr; }
  // The text of one of the user's columns; nothing where a malformed row
  // ended before that column or could not be read that far.
  std::optional<std::string_view> UserText(const Layout& layout, std::size_t user_index) const {
    const std::size_t column = layout.user_columns[user_index];
    if (column >= entry->field_count) return std::nullopt;
    return chunk->Field(*entry, column);
  }
  // The same, empty where there is none.
  std::string_view UserField(const Layout& layout, std::size_t user_index) const {
    return UserText(layout, user_index).value_or(std::string_view());
  }
};

// The message a malformed row carries in its error column.
std::string MalformedRowText(const Chunk::Entry& entry);

// A way of writing result rows: the start, one row at a time, the end. The
// methods are const and keep no state, so workers share one object.
class RowFormat {
 public:
  virtual ~RowFormat() = default;
  virtual void Start(std::string& out) const = 0;
  virtual void Row(const OutputRow& row, std::string& out) const = 0;
  virtual void End(bool any_rows, std::string& out) const = 0;
};

}  // namespace batch

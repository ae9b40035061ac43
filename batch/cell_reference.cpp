/*
 * Builds the column letters, cell references and sheet names of spreadsheet notation as plain
 * strings, with no state kept between calls.
 */
#include "batch/cell_reference.h"

namespace batch {

std::string ColumnName(std::size_t index) {
  std::string name;
  // Letters come out last first, hence the insert at the front: index 27 gives n = 28, so B, then
  // n = 1, so A: "AB".
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

std::string CellReference(std::uint64_t row, const std::size_t* column) {
  return (column != nullptr ? ColumnName(*column) : std::string()) + std::to_string(row);
}

std::string SheetReference(std::string_view name) {
  bool plain = !name.empty();
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!(u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
      plain = false;
  }
  if (plain) return std::string(name);
  std::string quoted = "'";
  for (const char c : name) {
    // A quote within quotes is doubled: Bob's becomes 'Bob''s'.
    if (c == '\'') quoted.push_back('\'');
    quoted.push_back(c);
  }
  return quoted + "'";
}

}  // namespace batch

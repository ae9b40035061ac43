/*
 * Searches the small column tables from front to back, comparing names by equal length and ASCII
 * letters regardless of case.
 */
#include "batch/columns.h"

namespace batch {
namespace {

// Independent of the locale: bytes outside A to Z, those of UTF-8 letters such as Cyrillic
// included, come back unchanged and so must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace

std::optional<std::size_t> FindInputColumn(std::string_view name) {
  for (std::size_t i = 0; i < kInputColumns.size(); ++i)
    if (SameName(kInputColumns[i].name, name)) return i;
  return std::nullopt;
}

std::string_view StartText(budget::Field field) {
  for (const InputColumn& column : kInputColumns)
    if (column.field == field) return column.start_text;
  // Reached only when no table entry fills the field.
  return {};
}

bool IsResultColumn(std::string_view name) {
  for (std::string_view result : kRowResultColumns)
    if (SameName(result, name)) return true;
  for (std::string_view result : {kVerdictColumn, kOperableColumn, kLeftOrMissingColumn, kWarningColumn, kErrorColumn})
    if (SameName(result, name)) return true;
  return false;
}

}  // namespace batch

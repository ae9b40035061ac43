#include "batch/header.h"

#include "batch/columns.h"

namespace batch {
namespace {

std::string_view TrimBlanks(std::string_view name) {
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

}  // namespace

Layout ReadHeader(const std::vector<std::string_view>& names) {
  Layout layout;
  layout.column_count = names.size();
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::string_view name = TrimBlanks(names[column]);
    if (const auto input = FindInputColumn(name)) {
      auto& slot = layout.field_column[static_cast<std::size_t>(kInputColumns[*input].field)];
      if (slot)
        throw HeaderError("column " + std::string(kInputColumns[*input].name) + " appears twice (columns " +
                          std::to_string(*slot + 1) + " and " + std::to_string(column + 1) + ")");
      slot = column;
      continue;
    }
    if (IsResultColumn(name))
      throw HeaderError("column " + std::string(name) + " (column " + std::to_string(column + 1) +
                        ") has the name of a result column; rename it");
    layout.user_columns.push_back(column);
    layout.user_names.emplace_back(names[column]);
  }
  return layout;
}

std::vector<budget::Field> MissingFields(const Layout& layout) {
  std::vector<budget::Field> missing;
  for (const InputColumn& column : kInputColumns)
    if (!layout.field_column[static_cast<std::size_t>(column.field)]) missing.push_back(column.field);
  return missing;
}

}  // namespace batch

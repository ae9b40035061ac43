#include "batch/header.h"

#include <algorithm>
#include <set>

#include "batch/columns.h"

namespace batch {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text; a name of
// blanks alone gives an empty view.
std::string_view TrimBlanks(std::string_view name) {
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// A byte that may go on a column's name: after an input column's name it
// makes another name (tx_power_2, tx_powers), not a unit.
bool NameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The input column that a header name is with a unit, a bracket or more
// blanks of its own after it, as planners write them ("trunk_count, км",
// "TX_Power (дБм)", "trunk_loss [dB/km]"): the name, ASCII case ignored,
// then anything that does not go on with the name. Empty for any other name.
std::optional<std::size_t> InputColumnWithUnit(std::string_view name) {
  for (std::size_t i = 0; i < kInputColumns.size(); ++i) {
    const std::string_view input = kInputColumns[i].name;
    if (name.size() > input.size() && SameAscii(name.substr(0, input.size()), input) &&
        !NameByte(name[input.size()]))
      return i;
  }
  return std::nullopt;
}

// Where the name of INPUT stands inside NAME, ASCII case ignored.
bool HoldsName(std::string_view name, std::string_view input) {
  for (std::size_t at = 0; at + input.size() <= name.size(); ++at)
    if (SameAscii(name.substr(at, input.size()), input)) return true;
  return false;
}

// The optimal string alignment distance, ASCII case ignored, or 3 for
// anything further than 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  constexpr std::size_t kFar = 3;
  // Each length difference costs at least one edit, so names three or more apart in length are
  // settled without the table.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) >= kFar) return kFar;
  // d[i][j] is the distance between the first i characters of a and the first j of b; row and
  // column 0 stand for an empty prefix.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours exchanged count as one edit: for "ab" and "ba", d[2][2] falls from 2 to
      // d[0][0] + 1 = 1.
      const bool swapped = i > 1 && j > 1 && AsciiLower(a[i - 1]) == AsciiLower(b[j - 2]) &&
                           AsciiLower(a[i - 2]) == AsciiLower(b[j - 1]);
      if (swapped) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return std::min(d[a.size()][b.size()], kFar);
}

std::string AllInputNames() {
  std::string names;
  for (const InputColumn& column : kInputColumns) {
    if (!names.empty()) names += ", ";
    names += column.name;
  }
  return names;
}

// Distinct JSON keys for the user's columns; see Layout::user_keys.
std::vector<std::string> UniqueKeys(const std::vector<std::string>& names, const std::vector<std::size_t>& columns) {
  // Holds every written name up front, so a made-up key cannot take one that a later column has.
  // For "a", "a", "a_2" the second becomes "a_3" and the third keeps "a_2".
  std::set<std::string> taken(names.begin(), names.end());
  std::set<std::string> used;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string key = names[i].empty() ? "column_" + std::to_string(columns[i] + 1) : names[i];
    // A written name is always in taken, so only used tells whether it is a repeat; a made-up
    // column_N must avoid both sets.
    if (used.count(key) != 0 || (names[i].empty() && taken.count(key) != 0)) {
      const std::string base = key;
      for (std::size_t n = 2;; ++n) {
        key = base + "_" + std::to_string(n);
        if (used.count(key) == 0 && taken.count(key) == 0) break;
      }
    }
    used.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

std::optional<std::string_view> LikelyMeant(std::string_view name) {
  name = TrimBlanks(name);
  if (name.empty()) return std::nullopt;
  std::optional<std::string_view> best;
  // Equal to EditDistance's cap, so a candidate that is too far never passes the strict comparison
  // below.
  std::size_t best_distance = 3;
  const auto consider = [&](std::string_view candidate) {
    const std::size_t distance = EditDistance(name, candidate);
    if (distance < best_distance) {
      best_distance = distance;
      best = candidate;
    }
  };
  for (const InputColumn& column : kInputColumns) consider(column.name);
  for (std::string_view result : kRowResultColumns) consider(result);
  for (std::string_view result : {kVerdictColumn, kOperableColumn, kLeftOrMissingColumn, kWarningColumn, kErrorColumn})
    consider(result);
  return best;
}

Layout ReadHeader(const std::vector<std::string_view>& names) {
  Layout layout;
  layout.column_count = names.size();
  layout.names.assign(names.begin(), names.end());
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::string_view name = TrimBlanks(names[column]);
    std::optional<std::size_t> input = FindInputColumn(name);
    if (!input && !IsResultColumn(name)) input = InputColumnWithUnit(name);
    if (input) {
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
  if (layout.user_columns.size() == names.size())
    throw HeaderError("the header names no input column (" + AllInputNames() + ")");
  // A missing column whose name stands inside a user's column was meant
  // there, as a rule: computing every link with its start text would give
  // a wrong result with a success status.
  for (std::size_t i = 0; i < layout.user_columns.size(); ++i) {
    const std::string_view name = TrimBlanks(layout.user_names[i]);
    for (const InputColumn& input : kInputColumns) {
      if (layout.field_column[static_cast<std::size_t>(input.field)] || !HoldsName(name, input.name)) continue;
      throw HeaderError("column " + std::string(name) + " (column " + std::to_string(layout.user_columns[i] + 1) +
                        ") holds the name of the missing input column " + std::string(input.name) +
                        "; name it " + std::string(input.name) + " alone, or rename it");
    }
  }
  layout.user_keys = UniqueKeys(layout.user_names, layout.user_columns);
  return layout;
}

std::vector<budget::Field> MissingFields(const Layout& layout) {
  std::vector<budget::Field> missing;
  for (const InputColumn& column : kInputColumns)
    if (!layout.field_column[static_cast<std::size_t>(column.field)]) missing.push_back(column.field);
  return missing;
}

}  // namespace batch

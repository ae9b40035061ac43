// What the header row says about the columns of every row after it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "budget/link_budget.h"

namespace batch {

// More columns than any spreadsheet of links has; a longer header is refused.
inline constexpr std::size_t kMaxHeaderColumns = 4096;

struct Layout {
  std::size_t column_count = 0;
  // Every column's name as the header writes it, input columns included
  // (for an output that gives the whole row back, as a workbook does).
  std::vector<std::string> names;
  // The column of each field, by budget::Field; empty for a field whose
  // column is missing, which then takes the window's start text.
  std::array<std::optional<std::size_t>, budget::kFieldCount> field_column{};
  // The user's own columns, in input order, with their names as written.
  std::vector<std::size_t> user_columns;
  std::vector<std::string> user_names;
  // The user's columns as JSON keys, each distinct: an empty name becomes
  // column_N (N its place in the header, from 1), and a name met before gets
  // _2, _3, ... (the first free one), so that no parser drops a column.
  std::vector<std::string> user_keys;
};

// A header the run cannot go on with.
class HeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the header names. An input column is known by its name with blanks
// and tabs around it ignored and ASCII case ignored, also with a unit or a
// bracket of its own after the name ("trunk_count, км", "TX_Power (дБм)":
// anything after it that does not go on with the name); every other column
// is the user's. Throws HeaderError for an input column named twice, for a
// user column named like a result column (the output would hold two), for
// a header that names no input column at all (every link would be the
// window's start, which no one asks for: a wrong delimiter, as a rule), and
// for a user column whose name holds the name of a missing input column
// ("my_tx_power"): the column was meant, and every link would silently take
// the start text instead.
Layout ReadHeader(const std::vector<std::string_view>& names);

// The column a user's column name is likely a misspelling of: an input or
// result column within two edits (a letter added, dropped, changed, or two
// swapped; ASCII case ignored), the nearest one, the first of a tie. Empty
// when none is so near.
std::optional<std::string_view> LikelyMeant(std::string_view name);

// The fields whose columns are missing.
std::vector<budget::Field> MissingFields(const Layout& layout);

}  // namespace batch

// Cells and sheets named as a spreadsheet shows them, for the workbooks the
// batch reads (in its messages) and writes (in the sheet's XML).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace batch {

// A column's name as a cell reference has it: 0 is A, 25 Z, 26 AA.
std::string ColumnName(std::size_t index);

// A cell's reference: "C7" for column 2 (from 0) of row 7; "7" alone
// without a column.
std::string CellReference(std::uint64_t row, const std::size_t* column);

// The sheet's name as a reference writes it: quoted ('Links 2026') where it
// holds anything but letters, digits and underscores.
std::string SheetReference(std::string_view name);

}  // namespace batch

// Result rows as the rows of a workbook's sheet (SpreadsheetML): the header
// row, then one <row> a link, each cell a number or an inline text.
// xlsx_workbook.h puts the rows into the workbook's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/output_row.h"

namespace batch {

// The cell styles of the workbook's styles part, by their index there.
enum class CellStyle : std::uint8_t { Plain = 0, Header = 1, Green = 2, Red = 3 };

// The most characters a spreadsheet cell holds (counted in UTF-16 units, as
// the spreadsheets count them); a longer text is cut to this many.
inline constexpr std::size_t kMaxCellCharacters = 32767;

// Appends `text`, valid UTF-8, as the text of an XML element: &, < and >
// as entities; a character XML 1.0 cannot hold (a control character other
// than tab and line feed, U+FFFE, U+FFFF) and a carriage return, which an
// XML reader would turn into a line feed, as _xHHHH_, the spreadsheets'
// escape; an underscore that would start such an escape as _x005F_, so
// that the text reads back as it was.
void AppendCellText(std::string_view text, std::string& out);

// What a text is to the sheet.
enum class CellKind : std::uint8_t {
  Field,   // an input's field: a number cell when it is a plain decimal
  Result,  // a result of the link: a number cell when it reads as a number
  Text,    // always a text cell
};

// Appends the value of the number cell `text` makes under `kind`, the
// decimal mark `mark` turned into a full stop and every digit kept as
// written, and returns true; returns false, appending nothing, for a text
// that stays a text cell. Number cells are:
// - Field: a plain decimal as a user types one: an optional minus, digits
//   without a leading zero (unless the whole part is just 0), and
//   optionally the mark and digits;
// - Result: the same, and optionally an exponent (E, a sign, digits), as
//   the window writes a very large or small value.
// Both refuse more than 15 significant digits (a spreadsheet's number holds
// no more: the rest would show other digits), a value beyond 1E+307 or
// below 1E-307 other than zero (a double would not hold it, or not to its
// digits), and a minus zero (a spreadsheet shows it as 0): those keep their
// text.
bool AppendNumberValue(std::string_view text, char mark, CellKind kind, std::string& out);

// How wide a text shows: its characters (code points), not its bytes.
std::size_t TextWidth(std::string_view text);

// The header row (row 1), bold, every name a text; notes each column's
// width in `widths`.
void AppendHeaderRow(const Layout& layout, std::string& out, std::vector<std::uint32_t>& widths);

// The data rows, numbered from 2 in input order. One object a worker: it
// notes the widest text of each column and the cells it had to cut, which
// the workbook takes after each chunk, so its const methods change that
// note (and nothing a row's text depends on).
class XlsxRows final : public RowFormat {
 public:
  XlsxRows(const Layout& layout, char decimal_mark);

  void Start(std::string&) const override {}
  void Row(const OutputRow& row, std::string& out) const override;
  void End(bool, std::string&) const override {}

  // The widths noted since the last call, by column; starts a new note.
  std::vector<std::uint32_t> TakeWidths();
  // The cells cut since the last call; starts a new count.
  std::uint64_t TakeCutCells();

 private:
  void Cell(std::size_t column, std::string_view text, CellKind kind, CellStyle style, std::string& out) const;

  const Layout& layout_;
  char mark_;
  std::vector<std::string> column_names_;
  mutable std::vector<std::uint32_t> widths_;
  mutable std::uint64_t cut_cells_ = 0;
  mutable std::string row_number_;  // of the row being written
  mutable std::size_t next_column_ = 0;  // where a cell without a reference lands
};

// Every column: the input's, all of them as its header has them, then the
// results', as the CSV header names them.
std::size_t SheetColumnCount(const Layout& layout);

}  // namespace batch

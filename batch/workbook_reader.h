// The rows of one sheet of a workbook, an Office Open XML (.xlsx) or an
// OpenDocument (.ods) spreadsheet, as the file stores its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct WorkbookCell {
  enum class Kind : unsigned char { kEmpty, kNumber, kText, kBoolean, kError };
  Kind kind = Kind::kEmpty;
  // A number as the file stores it ("79.664", "1E-3": a full stop, no
  // grouping, no display rounding); a text; TRUE or FALSE; an error as the
  // spreadsheet shows it ("#DIV/0!").
  std::string text;
};

class WorkbookRowSink {
 public:
  virtual ~WorkbookRowSink() = default;
  // The sheet read, by its name, before its first row.
  virtual void OnSheet(std::string_view name) = 0;
  // A row that holds at least one cell with a value: `row` as the
  // spreadsheet numbers it (from 1), `cells` from column A, with no empty
  // cell at the end. Rows come in order.
  virtual void OnRow(std::uint64_t row, std::span<const WorkbookCell> cells) = 0;
};

// The rows and columns a sheet may have, as the spreadsheets have them.
inline constexpr std::uint64_t kMaxSheetRows = 1048576;
inline constexpr std::size_t kMaxSheetColumns = 16384;

// Whether the input's first bytes are a zip archive's (a workbook is one).
bool LooksLikeZip(std::string_view head);

// Reads the sheet `sheet` names of the workbook in `bytes` (its whole
// file): its name, or else its number from 1; the first sheet when empty.
//
// What it reads: for .xlsx, shared strings (rich-text runs joined, phonetic
// runs left out), inline strings, formula results as stored, numbers,
// booleans and errors; for .ods, every value type, paragraphs joined by a
// line break, and repeated rows and columns. A merged range gives every
// cell of it the value of its top-left cell, as it shows.
//
// What it refuses: anything ZipArchive or XmlReader refuses (WorkbookError);
// a zip archive that holds neither kind of workbook, or lacks a part the
// workbook names; a cell beyond kMaxSheetRows or kMaxSheetColumns. A sheet
// it does not hold is an IoError (a wrong option, not a wrong file).
// `read_ahead` inflates a large sheet on a thread of its own as it is read
// (where there are threads and processors to spare).
void ReadWorkbook(std::string_view bytes, const std::string& sheet, WorkbookRowSink& sink, bool read_ahead = false);

}  // namespace batch

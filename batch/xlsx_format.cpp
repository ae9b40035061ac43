#include "batch/cell_reference.h"
#include "batch/xlsx_format.h"

#include <algorithm>
#include <array>
#include <utility>

#include "batch/columns.h"

namespace batch {
namespace {

constexpr std::size_t kMaxSignificantDigits = 15;
constexpr int kMaxDecimalExponent = 307;

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool HexDigit(char c) { return Digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Bytes that AppendCellText must look at; every other byte is copied.
constexpr std::array<bool, 256> MakeSpecialBytes() {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n';
  for (const int c : {int{'&'}, int{'<'}, int{'>'}, int{'_'}, 0xEF}) special[c] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecialBytes = MakeSpecialBytes();

void AppendEscape(unsigned code, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char escape[] = {'_', 'x', kHex[(code >> 12) & 15], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
                         kHex[code & 15], '_'};
  out.append(escape, sizeof escape);
}

// Whether `text` begins with the spreadsheets' escape _xHHHH_.
bool StartsEscape(std::string_view text) {
  return text.size() >= 7 && text[0] == '_' && text[1] == 'x' && HexDigit(text[2]) && HexDigit(text[3]) &&
         HexDigit(text[4]) && HexDigit(text[5]) && text[6] == '_';
}

// The length of the longest start of `text` that holds at most
// kMaxCellCharacters UTF-16 units and ends between characters.
std::size_t CellCut(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;  // beyond the BMP: a surrogate pair
    if (units > kMaxCellCharacters) return i;
  }
  return text.size();
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void AppendUnsigned(std::uint64_t value, std::string& out) {
  char digits[20];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

void AppendCellText(std::string_view text, std::string& out) {
  std::size_t run = 0;  // the start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!kSpecialBytes[byte]) continue;
    const char* replacement = nullptr;
    unsigned escape = 0x10000;  // none
    switch (byte) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '_':
        if (!StartsEscape(text.substr(i))) continue;
        escape = '_';
        break;
      case 0xEF:
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (i + 2 >= text.size() || static_cast<unsigned char>(text[i + 1]) != 0xBF ||
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) != 0xBE)
          continue;
        escape = 0xFFFE | (static_cast<unsigned char>(text[i + 2]) & 1);
        break;
      default: escape = byte;  // a control character
    }
    out.append(text.data() + run, i - run);
    if (replacement != nullptr) {
      out.append(replacement);
      run = i + 1;
    } else {
      AppendEscape(escape, out);
      run = i + (escape >= 0xFFFE ? 3 : 1);
      i = run - 1;
    }
  }
  out.append(text.data() + run, text.size() - run);
}

bool AppendNumberValue(std::string_view text, char mark, CellKind kind, std::string& out) {
  if (kind == CellKind::Text) return false;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t whole_begin = i;
  while (i < text.size() && Digit(text[i])) ++i;
  const std::size_t whole_end = i;
  if (whole_end == whole_begin || (text[whole_begin] == '0' && whole_end - whole_begin > 1)) return false;
  std::size_t fraction_begin = i;
  std::size_t fraction_end = i;
  if (i < text.size() && text[i] == mark) {
    fraction_begin = ++i;
    while (i < text.size() && Digit(text[i])) ++i;
    fraction_end = i;
    if (fraction_end == fraction_begin) return false;
  }
  long exponent = 0;
  if (kind == CellKind::Result && i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    const bool exponent_negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t begin = i;
    while (i < text.size() && Digit(text[i])) {
      // Past six digits it is out of range whatever the digits before.
      if (i - begin < 6) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == begin) return false;
    if (i - begin >= 6) exponent = 1000000;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return false;

  // The digits as one sequence, the whole part's then the fraction's; the
  // first significant one's power of ten, and how many follow from it
  // (trailing zeros too: they were written, so they count).
  const std::size_t whole = whole_end - whole_begin;
  const std::size_t digits = whole + (fraction_end - fraction_begin);
  const auto digit = [&](std::size_t k) { return k < whole ? text[whole_begin + k] : text[fraction_begin + k - whole]; };
  std::size_t first = 0;
  while (first < digits && digit(first) == '0') ++first;
  if (first == digits) {
    if (negative) return false;
  } else {
    if (digits - first > kMaxSignificantDigits) return false;
    const long power = static_cast<long>(whole) - 1 - static_cast<long>(first) + exponent;
    if (power > kMaxDecimalExponent || power < -kMaxDecimalExponent) return false;
  }
  const std::size_t start = out.size();
  out.append(text);
  if (fraction_end != fraction_begin) out[start + fraction_begin - 1] = '.';
  return true;
}

std::size_t TextWidth(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters;
}

std::size_t SheetColumnCount(const Layout& layout) {
  return layout.column_count + kRowResultColumns.size() + 5;
}

namespace {

// One cell; nothing for an empty text, and then false. A cell is placed by
// its reference (`column_name` and `row_number`), or without one, when
// `column_name` is empty, in the column after the cell before it in its row
// (A for the first), as SpreadsheetML places a cell: a reference on every
// cell made the rows' XML a third larger and, as a count that never
// repeats, twice as slow to deflate.
bool AppendCell(std::string_view column_name, std::string_view row_number, std::string_view text, char mark,
                CellKind kind, CellStyle style, std::string& out, std::uint64_t& cut_cells) {
  if (text.empty()) return false;
  out.append("<c");
  if (!column_name.empty()) {
    out.append(" r=\"");
    out.append(column_name);
    out.append(row_number);
    out.push_back('"');
  }
  if (style != CellStyle::Plain) {
    out.append(" s=\"");
    out.push_back(static_cast<char>('0' + static_cast<int>(style)));
    out.push_back('"');
  }
  const std::size_t number_at = out.size();
  out.append("><v>");
  if (AppendNumberValue(text, mark, kind, out)) {
    out.append("</v></c>");
    return true;
  }
  out.resize(number_at);
  const std::size_t cut = text.size() > kMaxCellCharacters ? CellCut(text) : text.size();
  if (cut < text.size()) {
    text = text.substr(0, cut);
    ++cut_cells;
  }
  // Blanks at either end are the text's own: without the mark a reader
  // would drop them.
  const bool preserve = IsXmlBlank(text.front()) || IsXmlBlank(text.back());
  out.append(preserve ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
  AppendCellText(text, out);
  out.append("</t></is></c>");
  return true;
}

void NoteWidth(std::vector<std::uint32_t>& widths, std::size_t column, std::string_view text) {
  const auto width = static_cast<std::uint32_t>(std::min<std::size_t>(TextWidth(text), 0xFFFFFFFFu));
  widths[column] = std::max(widths[column], width);
}

}  // namespace

void AppendHeaderRow(const Layout& layout, std::string& out, std::vector<std::uint32_t>& widths) {
  widths.resize(SheetColumnCount(layout));
  std::uint64_t cut_cells = 0;
  std::size_t column = 0;
  std::size_t next = 0;  // the column a cell without a reference lands in
  const auto name = [&](std::string_view text) {
    if (AppendCell(column == next ? "" : ColumnName(column), "1", text, '.', CellKind::Text, CellStyle::Header, out,
                   cut_cells))
      next = column + 1;
    NoteWidth(widths, column++, text);
  };
  out.append("<row r=\"1\">");
  // The whole row comes back, the input columns among the user's, as the
  // header has them: the sheet is the planner's own with the results beside.
  for (const std::string& column_name : layout.names) name(column_name);
  for (std::string_view result : kRowResultColumns) name(result);
  for (std::string_view result : {kVerdictColumn, kOperableColumn, kLeftOrMissingColumn, kWarningColumn, kErrorColumn})
    name(result);
  out.append("</row>");
}

XlsxRows::XlsxRows(const Layout& layout, char decimal_mark)
    : layout_(layout), mark_(decimal_mark), widths_(SheetColumnCount(layout)) {
  for (std::size_t i = 0; i < widths_.size(); ++i) column_names_.push_back(ColumnName(i));
}

void XlsxRows::Cell(std::size_t column, std::string_view text, CellKind kind, CellStyle style,
                    std::string& out) const {
  if (AppendCell(column == next_column_ ? std::string_view() : std::string_view(column_names_[column]), row_number_,
                 text, mark_, kind, style, out, cut_cells_))
    next_column_ = column + 1;
  NoteWidth(widths_, column, text);
}

void XlsxRows::Row(const OutputRow& row, std::string& out) const {
  // Row 1 is the header; the chunk knows where its rows start.
  const auto index = static_cast<std::uint64_t>(row.entry - row.chunk->entries.data());
  row_number_.clear();
  AppendUnsigned(row.chunk->first_row + index + 2, row_number_);
  next_column_ = 0;
  out.append("<row r=\"");
  out.append(row_number_);
  out.append("\">");
  std::size_t column = 0;
  for (; column < layout_.column_count; ++column)
    Cell(column, column < row.entry->field_count ? row.chunk->Field(*row.entry, column) : std::string_view(),
         CellKind::Field, CellStyle::Plain, out);
  if (row.Malformed()) {
    Cell(column + kRowResultColumns.size() + 4, MalformedRowText(*row.entry), CellKind::Text, CellStyle::Red, out);
    out.append("</row>");
    return;
  }
  const LinkResult& r = *row.result;
  for (std::size_t k = 0; k < kRowResultColumns.size(); ++k, ++column)
    if (k < r.rows_shown) Cell(column, r.row_texts[k], CellKind::Result, CellStyle::Plain, out);
  if (r.has_verdict) {
    Cell(column, r.verdict, CellKind::Text, r.Operable() ? CellStyle::Green : CellStyle::Red, out);
    Cell(column + 1, r.Operable() ? "yes" : "no", CellKind::Text, CellStyle::Plain, out);
    Cell(column + 2, r.LeftOrMissing(), CellKind::Result, CellStyle::Plain, out);
  }
  column += 3;
  Cell(column++, r.warning, CellKind::Text, CellStyle::Plain, out);
  if (r.failed) Cell(column, r.error, CellKind::Text, CellStyle::Red, out);
  out.append("</row>");
}

std::vector<std::uint32_t> XlsxRows::TakeWidths() {
  std::vector<std::uint32_t> widths(widths_.size());
  widths.swap(widths_);
  return widths;
}

std::uint64_t XlsxRows::TakeCutCells() { return std::exchange(cut_cells_, 0); }

}  // namespace batch

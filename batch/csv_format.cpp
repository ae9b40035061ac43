/*
 * Appends result rows to the caller's string as CSV text. Start writes the header and Row one line
 * per link, both passing each value through Cell, which places the delimiter and leaves the
 * quoting to CsvQuoting. The two must keep the same columns in the same order, so a value that
 * does not exist becomes an empty cell rather than being left out.
 */
#include "batch/csv_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "batch/columns.h"

namespace batch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CsvQuoting::CsvQuoting(char delimiter) : delimiter_(delimiter) {
  // The index goes through unsigned char because a plain char may be signed, and bytes above 127
  // would then index below the table.
  for (char c : {delimiter, '"', '\n', '\r'}) special_[static_cast<unsigned char>(c)] = true;
}

bool CsvQuoting::HoldsSpecial(std::string_view text) const {
  // Nearly every cell needs no quotes, and every byte of it must be looked
  // at: the verdicts are some 70 bytes of Cyrillic. Sixteen bytes at a time
  // where the processor can, then the rest without a branch a byte.
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i delimiter = _mm_set1_epi8(delimiter_);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  // Stops once fewer than 16 bytes remain, so no load reads past the text: 20 bytes take one block
  // here and four table lookups below. Without SSE2 the table handles them all.
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, delimiter), _mm_cmpeq_epi8(bytes, quote)),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed),
                                                   _mm_cmpeq_epi8(bytes, carriage_return)));
    if (_mm_movemask_epi8(hits) != 0) return true;
  }
#endif
  bool found = false;
  for (; i < text.size(); ++i) found |= special_[static_cast<unsigned char>(text[i])];
  return found;
}

void CsvQuoting::Append(std::string_view text, std::string& out) const {
  // The empty test comes first because front and back need at least one character; an empty cell
  // is written without quotes.
  bool quote = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || HoldsSpecial(text));
  if (!quote) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    // Doubles the quote, so a"b is written as "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void CsvFormat::Cell(std::string_view text, bool first, std::string& out) const {
  if (!first) out.push_back(delimiter_);
  quoting_.Append(text, out);
}

void CsvFormat::Start(std::string& out) const {
  // Stays true when there are no user columns, so that the line does not open with a delimiter.
  bool first = true;
  for (const std::string& name : layout_.user_names) {
    Cell(name, first, out);
    first = false;
  }
  for (std::string_view name : kRowResultColumns) {
    Cell(name, first, out);
    first = false;
  }
  for (std::string_view name : {kVerdictColumn, kOperableColumn, kLeftOrMissingColumn, kWarningColumn, kErrorColumn})
    Cell(name, false, out);
  out.push_back('\n');
}

void CsvFormat::Row(const OutputRow& row, std::string& out) const {
  bool first = true;
  for (std::size_t i = 0; i < layout_.user_names.size(); ++i) {
    Cell(row.UserField(layout_, i), first, out);
    first = false;
  }
  if (row.Malformed()) {
    // The row results, the verdict, operable, left_or_missing and warning.
    for (std::size_t k = 0; k < kRowResultColumns.size() + 4; ++k) {
      Cell({}, first, out);
      first = false;
    }
    Cell(MalformedRowText(*row.entry), false, out);
    out.push_back('\n');
    return;
  }
  const LinkResult& r = *row.result;
  for (std::size_t k = 0; k < kRowResultColumns.size(); ++k) {
    // Rows past rows_shown keep their column but are left blank.
    Cell(k < r.rows_shown ? std::string_view(r.row_texts[k]) : std::string_view(), first, out);
    first = false;
  }
  Cell(r.has_verdict ? std::string_view(r.verdict) : std::string_view(), false, out);
  // Without a verdict the cell is empty, which keeps an uncomputed link apart from one that is not
  // operable.
  Cell(r.has_verdict ? (r.Operable() ? "yes" : "no") : "", false, out);
  Cell(r.LeftOrMissing(), false, out);
  Cell(r.warning, false, out);
  Cell(r.failed ? std::string_view(r.error) : std::string_view(), false, out);
  out.push_back('\n');
}

}  // namespace batch

#include "batch/process_chunk.h"

#include "batch/columns.h"
#include "batch/decoder.h"

namespace batch {
namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Notes each of the row's own cells that the encoding cannot hold; the
// first such column and character, or nothing when every cell can be
// written. The program's own texts were checked before the run, and the
// input columns are not written: only the user's columns can hold what the
// encoding lacks.
struct Unwritable {
  std::size_t user_index;
  char32_t code_point;
};
std::optional<Unwritable> FindUnwritable(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout,
                                         RowScratch& scratch) {
  std::optional<Unwritable> first;
  OutputEncoder& encoder = *scratch.encoder;
  for (std::size_t i = 0; i < layout.user_names.size(); ++i) {
    const std::size_t column = layout.user_columns[i];
    if (column >= entry.field_count) continue;
    const std::string_view text = chunk.Field(entry, column);
    if (encoder.HoldsAscii() && IsAscii(text)) continue;
    scratch.ignored.clear();
    const std::optional<char32_t> refused = encoder.Encode(text, scratch.ignored);
    if (!refused) continue;
    if (!first) {
      scratch.unwritable.assign(layout.user_names.size(), false);
      first = Unwritable{i, *refused};
    }
    scratch.unwritable[i] = true;
  }
  return first;
}

// A copy of the row with the cells noted in scratch.unwritable emptied, for
// the CSV alone: the JSON and the report are UTF-8 and keep them.
const Chunk::Entry& Blanked(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout,
                            RowScratch& scratch) {
  Chunk& blanked = scratch.blanked;
  blanked.Clear();
  Chunk::Entry& copy = blanked.Add(entry.line);
  copy.problem = entry.problem;
  for (std::size_t column = 0; column < entry.field_count; ++column) {
    bool empty = false;
    for (std::size_t i = 0; i < layout.user_columns.size(); ++i)
      empty |= layout.user_columns[i] == column && scratch.unwritable[i];
    blanked.AddField(copy, empty ? std::string_view() : chunk.Field(entry, column));
  }
  return copy;
}

// The user's name of a column, or its place when it has none.
std::string ColumnName(const Layout& layout, std::size_t user_index) {
  const std::string& name = layout.user_names[user_index];
  return name.empty() ? std::to_string(layout.user_columns[user_index] + 1) : name;
}

// Formats the row and appends it to the output in the encoding.
void WriteEncoded(const OutputRow& row, bool blank, const Layout& layout, const RowFormat& format,
                  RowScratch& scratch, std::string& out) {
  OutputRow written = row;
  if (blank) written = {&scratch.blanked, &Blanked(*row.chunk, *row.entry, layout, scratch), row.result, row.first};
  scratch.row.clear();
  format.Row(written, scratch.row);
  if (!scratch.encoder->Encode(scratch.row, out)) return;
  // Every cell was checked, and the program's texts before the run: what
  // is left cannot fail. Should it, the user's cells go rather than the row.
  scratch.unwritable.assign(layout.user_names.size(), true);
  written = {&scratch.blanked, &Blanked(*row.chunk, *row.entry, layout, scratch), row.result, row.first};
  scratch.row.clear();
  format.Row(written, scratch.row);
  scratch.encoder->Encode(scratch.row, out);
}

}  // namespace

std::string UnwritableProblem(std::string_view column, char32_t code_point, const std::string& encoding) {
  return "column " + std::string(column) + ": " + CodePointName(code_point) + " cannot be written in " + encoding;
}

std::string UnwritableMessage(std::string_view column, char32_t code_point, const std::string& encoding) {
  std::string character;
  AppendUtf8(code_point, character);
  return "column " + std::string(column) + ": " + CodePointName(code_point) + " (" + character +
         ") cannot be written in " + encoding;
}

void FillTexts(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout, budget::FieldTexts& texts) {
  for (const InputColumn& column : kInputColumns) {
    const auto& source = layout.field_column[static_cast<std::size_t>(column.field)];
    budget::TextOf(texts, column.field).assign(source ? chunk.Field(entry, *source) : column.start_text);
  }
}

void ProcessChunk(Chunk& chunk, const Layout& layout, const RowFormat& format, const RowFormat* json_also,
                  const HtmlReport* report, RowScratch& scratch, const RowFormat* xlsx_also) {
  const bool checked = scratch.encoder && !scratch.encoder->HoldsEverything();
  for (std::size_t i = 0; i < chunk.size; ++i) {
    Chunk::Entry& entry = chunk.entries[i];
    OutputRow row{&chunk, &entry, nullptr, chunk.first_row + i == 0};
    ++chunk.tally.rows;
    // A row the output cannot hold whole is refused before it is computed,
    // so that every output counts it alike; one malformed already keeps its
    // own problem.
    const std::optional<Unwritable> unwritable =
        checked ? FindUnwritable(chunk, entry, layout, scratch) : std::nullopt;
    if (unwritable && entry.problem.empty()) {
      const std::string name = ColumnName(layout, unwritable->user_index);
      entry.problem = UnwritableProblem(name, unwritable->code_point, scratch.encoder->Name());
      ++chunk.tally.malformed;
      chunk.messages.push_back({entry.line, UnwritableMessage(name, unwritable->code_point, scratch.encoder->Name())});
    } else if (!entry.problem.empty()) {
      ++chunk.tally.malformed;
      chunk.messages.push_back({entry.line, entry.problem});
    } else {
      FillTexts(chunk, entry, layout, scratch.texts);
      RunLink(scratch.texts, scratch.result, scratch.memo);
      row.result = &scratch.result;
      if (scratch.result.failed) {
        if (++chunk.tally.failed <= kMaxRowMessages) chunk.messages.push_back({entry.line, {}, i});
      }
      if (scratch.result.Operable()) ++chunk.tally.operable;
      if (!scratch.result.warning.empty()) ++chunk.tally.warned;
    }
    if (scratch.encoder) WriteEncoded(row, unwritable.has_value(), layout, format, scratch, chunk.output);
    else format.Row(row, chunk.output);
    if (json_also != nullptr) json_also->Row(row, chunk.json_output);
    if (xlsx_also != nullptr) xlsx_also->Row(row, chunk.xlsx_output);
    if (report != nullptr) report->Row(row, scratch.texts, chunk.report);
  }
}

}  // namespace batch

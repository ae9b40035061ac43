/*
 * Turns each entry of a chunk into output text, reusing one worker's scratch. A readable row has
 * its texts filled in, goes through the core and is counted by its outcome; a malformed one skips
 * the core and keeps a null result. Both kinds then reach the same writers, so the output keeps
 * the input's order.
 */
#include "batch/process_chunk.h"

#include "batch/columns.h"

namespace batch {

void FillTexts(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout, budget::FieldTexts& texts) {
  for (const InputColumn& column : kInputColumns) {
    const auto& source = layout.field_column[static_cast<std::size_t>(column.field)];
    budget::TextOf(texts, column.field).assign(source ? chunk.Field(entry, *source) : column.start_text);
  }
}

void ProcessChunk(Chunk& chunk, const Layout& layout, const RowFormat& format, const RowFormat* json_also,
                  const HtmlReport* report, RowScratch& scratch) {
  for (std::size_t i = 0; i < chunk.size; ++i) {
    const Chunk::Entry& entry = chunk.entries[i];
    OutputRow row{&chunk, &entry, nullptr, chunk.first_row + i == 0};
    ++chunk.tally.rows;
    if (!entry.problem.empty()) {
      ++chunk.tally.malformed;
      chunk.messages.push_back({entry.line, entry.problem});
    } else {
      FillTexts(chunk, entry, layout, scratch.texts);
      RunLink(scratch.texts, scratch.result, scratch.memo);
      row.result = &scratch.result;
      if (scratch.result.failed) {
        // Counts each failure but keeps messages only up to kMaxRowMessages; the message carries
        // the entry's index and an empty text.
        if (++chunk.tally.failed <= kMaxRowMessages) chunk.messages.push_back({entry.line, {}, i});
      }
      if (scratch.result.Operable()) ++chunk.tally.operable;
      if (!scratch.result.warning.empty()) ++chunk.tally.warned;
    }
    format.Row(row, chunk.output);
    if (json_also != nullptr) json_also->Row(row, chunk.json_output);
    if (report != nullptr) report->Row(row, scratch.texts, chunk.report);
  }
}

}  // namespace batch

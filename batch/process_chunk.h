// The work of a worker: every row of a chunk through the core, and its
// output rows and report rows written as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch/chunk.h"
#include "batch/header.h"
#include "batch/html_report.h"
#include "batch/link_result.h"
#include "batch/output_encoding.h"
#include "batch/output_row.h"

namespace batch {

// What a worker keeps from one row to the next, so that a row allocates
// next to nothing.
struct RowScratch {
  budget::FieldTexts texts;
  LinkResult result;
  budget::DecimalTextMemo memo;
  // The CSV results' encoding when it is not UTF-8 (the worker's own: a
  // converter keeps state); null writes the rows as they are formatted.
  std::unique_ptr<OutputEncoder> encoder;
  std::string row;                  // a row as formatted, before it is encoded
  std::vector<bool> unwritable;     // by user column: a cell the encoding cannot hold
  Chunk blanked;                    // a row with those cells emptied
  std::string ignored;
};

// The field texts of one link: its columns' texts, and the window's start
// texts for the columns the input lacks.
void FillTexts(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout, budget::FieldTexts& texts);

// The problem of a row whose column holds a character the encoding cannot
// hold, as its error cell gives it, and as standard error names it (with
// the character itself, which the cell cannot hold).
std::string UnwritableProblem(std::string_view column, char32_t code_point, const std::string& encoding);
std::string UnwritableMessage(std::string_view column, char32_t code_point, const std::string& encoding);

// Runs each row of the chunk and fills its output, report, tally and the
// messages of its malformed and failing rows. `json_also` (the rows also as
// JSON, into json_output), `report` and `xlsx_also` (the rows also as a
// sheet's XML, into xlsx_output) may be null. With an encoder in
// `scratch` the output is written in its encoding, and a row whose own
// columns hold a character it cannot hold is refused as malformed, the
// cells it cannot hold written empty.
void ProcessChunk(Chunk& chunk, const Layout& layout, const RowFormat& format, const RowFormat* json_also,
                  const HtmlReport* report, RowScratch& scratch, const RowFormat* xlsx_also = nullptr);

}  // namespace batch

// The work of a worker: every row of a chunk through the core, and its
// output rows and report rows written as text.
#pragma once

#include "batch/chunk.h"
#include "batch/header.h"
#include "batch/html_report.h"
#include "batch/link_result.h"
#include "batch/output_row.h"

namespace batch {

// What a worker keeps from one row to the next, so that a row allocates
// next to nothing.
struct RowScratch {
  budget::FieldTexts texts;
  LinkResult result;
  budget::DecimalTextMemo memo;
};

// The field texts of one link: its columns' texts, and the window's start
// texts for the columns the input lacks.
void FillTexts(const Chunk& chunk, const Chunk::Entry& entry, const Layout& layout, budget::FieldTexts& texts);

// Runs each row of the chunk and fills its output, report, tally and the
// messages of its malformed and failing rows. `json_also` (the rows also as
// JSON, into json_output) and `report` may be null.
void ProcessChunk(Chunk& chunk, const Layout& layout, const RowFormat& format, const RowFormat* json_also,
                  const HtmlReport* report, RowScratch& scratch);

}  // namespace batch

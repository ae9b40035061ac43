// A run of input rows that travels through the batch as one piece: read on
// the reading thread, computed and written out as text on a worker, then
// copied to the outputs in input order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/report_part.h"

namespace batch {

// What a run has seen, summed over chunks.
struct Tally {
  std::uint64_t rows = 0;       // every data row, malformed ones included
  std::uint64_t operable = 0;   // links with a green verdict
  std::uint64_t failed = 0;     // links the core ended with its error
  std::uint64_t warned = 0;     // links whose power is below the sensitivity
  std::uint64_t malformed = 0;  // rows that are not CSV or do not match the header

  Tally& operator+=(const Tally& other) {
    rows += other.rows;
    operable += other.operable;
    failed += other.failed;
    warned += other.warned;
    malformed += other.malformed;
    return *this;
  }
};

// Rows named on standard error one by one, in a run and in a chunk; past
// this many they are counted.
inline constexpr std::size_t kMaxRowMessages = 20;

// A row to be named on standard error, with the line it starts on: a
// malformed row with its text, or a failing link by its entry, whose cause
// is worked out only if it is named.
struct RowMessage {
  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
  std::uint64_t line = 0;
  std::string text;
  std::size_t failed_entry = kNoEntry;
};

struct Chunk {
  struct Entry {
    std::uint64_t line = 0;
    std::size_t first_field = 0;  // into field_ends
    std::size_t field_count = 0;  // the fields kept; a malformed row keeps those that could be read
    std::string problem;          // set for a malformed row
  };

  std::uint64_t first_row = 0;  // the input's data row index of entries[0]
  std::string arena;            // the fields' bytes, one after another
  std::vector<std::size_t> field_ends;
  std::vector<Entry> entries;   // grows once; `size` of them are in use
  std::size_t size = 0;

  // Filled by the worker.
  std::string output;
  std::string json_output;  // the same rows as JSON, when the run writes them too
  std::string xlsx_output;  // the same rows as a sheet's XML (then packed), when the run writes a workbook too
  ReportPart report;
  Tally tally;
  // The malformed and failing rows, in input order; failing ones up to a
  // number a chunk, since no one reads thousands.
  std::vector<RowMessage> messages;

  // Empties the chunk and keeps its memory for the next rows.
  void Clear() {
    arena.clear();
    field_ends.clear();
    size = 0;
    output.clear();
    json_output.clear();
    xlsx_output.clear();
    report.clear();
    tally = {};
    messages.clear();
  }

  Entry& Add(std::uint64_t line) {
    if (size == entries.size()) entries.emplace_back();
    Entry& entry = entries[size++];
    entry.line = line;
    entry.first_field = field_ends.size();
    entry.field_count = 0;
    entry.problem.clear();
    return entry;
  }

  void AddField(Entry& entry, std::string_view text) {
    arena.append(text);
    field_ends.push_back(arena.size());
    ++entry.field_count;
  }

  // Adds every field of `text`, where `delimiter` separates them.
  void AddFields(Entry& entry, std::string_view text, char delimiter) {
    // One pass that copies the bytes and notes where each field ends, rather
    // than an append a field.
    std::size_t at = arena.size();
    arena.resize(at + text.size());
    char* const out = arena.data();
    for (const char c : text) {
      if (c == delimiter) {
        field_ends.push_back(at);
        ++entry.field_count;
      } else {
        out[at++] = c;
      }
    }
    arena.resize(at);
    field_ends.push_back(at);
    ++entry.field_count;
  }

  // Drops the fields of the last entry, which then holds none.
  void DropFields(Entry& entry) {
    arena.resize(entry.first_field == 0 ? 0 : field_ends[entry.first_field - 1]);
    field_ends.resize(entry.first_field);
    entry.field_count = 0;
  }

  // A field the entry holds: `column` < entry.field_count.
  std::string_view Field(const Entry& entry, std::size_t column) const {
    const std::size_t index = entry.first_field + column;
    const std::size_t begin = index == 0 ? 0 : field_ends[index - 1];
    return std::string_view(arena).substr(begin, field_ends[index] - begin);
  }
};

}  // namespace batch

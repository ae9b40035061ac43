// One run of the batch program: links from a CSV input to result rows, and
// optionally the report page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace batch {

// Xlsx: a workbook of one sheet (xlsx_workbook.h), written whole at the end.
enum class OutputFormat { Csv, Json, Xlsx };

struct Options {
  std::string input = "-";   // a path, or "-" for standard input
  std::string output = "-";  // a path, or "-" for standard output
  std::string report;        // the report page's path; empty for none
  std::string json_also;     // the result rows also as JSON to this path, from the same run; empty for none
  // The result rows also as a workbook (xlsx_workbook.h) to this path, from
  // the same run; empty for none. Past the rows a sheet holds it is left
  // out with a warning, and the rest of the run goes on. The browser's page
  // asks for it; the command line has no option for it (-o NAME.xlsx
  // writes a workbook, a run of its own).
  std::string xlsx_also;
  OutputFormat format = OutputFormat::Csv;
  std::optional<char> delimiter;     // empty: detected from the header
  std::optional<char> decimal_mark;  // empty: from the locale, as the window reads it
  std::string encoding;              // the input's encoding as iconv names it; empty for UTF-8
  std::string sheet;                 // a workbook's sheet by name or number from 1; empty for the first
  // The CSV results' encoding, by the names `encoding` takes; empty for the
  // input's, with a byte order mark when the input has one.
  std::string output_encoding;
  bool output_mark = false;          // a byte order mark before the CSV results in any case
  std::size_t jobs = 1;              // threads that run links; 1 runs everything on the caller's
  bool progress = false;             // a progress line on standard error for a long run
  std::size_t chunk_rows = 1024;     // rows handed to a worker at a time
  // Told the rows and the input's bytes read so far each time a chunk of
  // rows is handed on, for a caller that shows the progress its own way
  // (the browser's page); empty for none.
  std::function<void(std::uint64_t rows, std::uint64_t bytes)> on_progress;
};

// The exit status: the worst thing that happened.
enum ExitStatus : int {
  kAllComputed = 0,     // every link has its verdict (warnings included)
  kLinksFailed = 1,     // some link ended with the error text
  kInputMalformed = 2,  // some row is not CSV or does not match the header, or the header is unusable
  kCannotRun = 3,       // a file cannot be opened, read or written, an output is the input, the options are wrong,
                        // or the CSV results' encoding cannot hold the program's own texts
};

// Runs the batch. Messages for the user (malformed and failing rows with
// their line numbers, warnings about the header, files that cannot be used)
// go to `diagnostics`, one a line. Sets the process-wide decimal mark. The
// output and report files appear only when the run ends with its rows
// written; an output that is the input file is refused before anything is
// written.
int RunBatch(const Options& options, std::ostream& diagnostics);

}  // namespace batch

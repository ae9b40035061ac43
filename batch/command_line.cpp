/*
 * Declares the program's options to CLI11, parses the arguments and turns them into an Options for
 * the run. Values that need no conversion are bound straight to the Options fields; the format,
 * delimiter, decimal mark and thread count go through local variables and are converted once
 * parsing has succeeded. Rules that involve several options are tested after the parse and
 * reported the same way as a parse error.
 */
#include "batch/command_line.h"

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "batch/columns.h"
#include "batch/csv_reader.h"
#include "batch/encoding.h"
#include "batch/files.h"
#include "batch/header.h"
#include "batch/output_encoding.h"
#include "batch/system.h"

#ifndef TESSAVO_VERSION
// Has to be a string literal, since the version flag joins it to the program's name at compile
// time.
#define TESSAVO_VERSION "unknown"
#endif

namespace batch {
namespace {

constexpr const char* kDescription =
    "Computes the optical power budget of many fibre-optic links at once, one link per CSV row, with the same "
    "calculation and texts as the Tessavo calculator window.";

// Builds the help's footer from kInputColumns and the limits' own constants, so that it follows a
// change to them.
std::string ColumnsHelp() {
  std::string help = "Input columns, by header name (any other column is passed through):\n ";
  // Counts the space that already begins the line.
  std::size_t width = 1;
  for (const InputColumn& column : kInputColumns) {
    const std::string item = " " + std::string(column.name) + " (" + std::string(column.start_text) + ")";
    // An item carries its leading space, so the test covers the whole line: at width 70 an item of
    // 8 still fits, one of 9 starts a new line. Items are never split.
    if (width + item.size() > 78) {
      help += "\n ";
      width = 1;
    }
    help += item;
    width += item.size();
  }
  help +=
      "\nA missing column takes the window's start text, shown in brackets, with a warning.\n"
      "The header is the first non-blank line; a first line sep=X names the delimiter X.\n"
      "Limits: " + std::to_string(CsvReader::kMaxFieldBytes >> 20) + " MiB a field, " +
      std::to_string(kMaxHeaderColumns) + " columns.\n"
      "Exit status: 0 every link computed; 1 some link failed; 2 malformed input (a row, which is named\n"
      "on standard error, or the header; reading stops at a field too long);\n"
      "3 cannot run (a file, an output that is the input or the other output, a wrong option, an output\n"
      "encoding without the program's own texts);\n"
      "128+N stopped by signal N (SIGINT, SIGTERM, SIGHUP, SIGPIPE), the old output files left as they were.\n"
      "Without -m the decimal mark is " + std::string(kDecimalMarkSource) + ".";
  return help;
}

// Whether an output's name ends in .xlsx, ASCII case ignored, as a
// spreadsheet names its workbooks.
bool NamesWorkbook(std::string_view path) {
  constexpr std::string_view kExtension = ".xlsx";
  // A path that is nothing but the extension has no name before it and does not count as a
  // workbook.
  if (path.size() <= kExtension.size()) return false;
  const std::string_view end = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    // Folds A to Z by hand, so the result does not depend on the locale.
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != kExtension[i]) return false;
  }
  return true;
}

}  // namespace


// Returns either options ready for a run or an exit status, in which case the caller must not run:
// the locals have not been converted into the options then.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine result;
  Options& options = result.options;
  CLI::App app{kDescription, "tessavo-batch"};
  app.footer(ColumnsHelp());
  app.set_version_flag("--version", "tessavo-batch " TESSAVO_VERSION);

  app.add_option("input", options.input,
                 "CSV file or workbook (.xlsx, .ods) of links, one a row after a header row; - for standard input")
      ->capture_default_str();
  app.add_option("-s,--sheet", options.sheet,
                 "The workbook's sheet to read, by its name or its number from 1; by default the first");
  app.add_option("-o,--output", options.output, "Where the result rows go; - for standard output")
      ->capture_default_str();
  // Starts as csv, so the text alone cannot tell a default from an explicit -f csv; the option's
  // count does that below.
  std::string format = "csv";
  CLI::Option* format_option =
      app.add_option("-f,--format", format,
                     "Result rows as csv, json or xlsx (a workbook of one sheet, results); without it xlsx for an "
                     "output named *.xlsx, else csv")
          ->check(CLI::IsMember({"csv", "json", "xlsx"}))
          ->capture_default_str();
  // By CLI11's convention a check returns an empty string to accept a value and the message to
  // refuse it; the checks below do the same.
  app.add_option("-r,--report", options.report, "Also write an HTML report with a chart per link to this file")
      ->check([](const std::string& path) { return path == "-" ? std::string("the report must be a file") : std::string(); });

  // The default string is for the help text alone. Without the option the field stays empty, which
  // is what lets a byte order mark decide.
  app.add_option("-e,--encoding", options.encoding,
                 "Character encoding of the input as iconv names it (cp1251, KOI8-R, UTF-16, ...); without it "
                 "UTF-8, or what a UTF-16 or UTF-32 byte order mark names; CSV results are written in it too")
      ->default_str("UTF-8")
      ->check([](const std::string& name) {
        return IsKnownEncoding(name) ? std::string() : "unknown encoding " + name + " (iconv --list names them)";
      });
  app.add_option("--output-encoding", options.output_encoding,
                 "Character encoding of CSV results, by the names --encoding takes; by default the input's, with "
                 "a byte order mark where the input has one. UTF-16 and UTF-32 are written little-endian after a "
                 "mark. A row holding a character the encoding lacks is refused; JSON and the report are UTF-8")
      ->check([](const std::string& name) {
        return IsWritableEncoding(name) ? std::string() : "results cannot be written in " + name;
      });
  app.add_flag("--output-bom", options.output_mark,
               "Begin CSV results with a byte order mark (UTF-8, UTF-16, UTF-32), by which a spreadsheet knows "
               "their encoding");
  // Held as text because "tab" is a word of three characters; empty means the option was not
  // given.
  std::string delimiter;
  app.add_option("-d,--delimiter", delimiter,
                 "Column delimiter: one character, or tab; by default the one a first line sep=X names, else the "
                 "most frequent of , ; tab | in the header")
      ->check([](const std::string& text) {
        if (text == "tab") return std::string();
        // The size is in bytes, so a character that takes several bytes in UTF-8 is refused, as is
        // an empty text.
        if (text.size() != 1 || text == "\"" || text == "\n" || text == "\r")
          return std::string("a delimiter is one character other than a quote or a line break, or tab");
        return std::string();
      });
  // Stays empty without the option, which leaves options.decimal_mark unset and the choice to the
  // locale.
  std::string mark;
  app.add_option("-m,--decimal-mark", mark,
                 "Decimal mark of the numbers, , or .; by default " + std::string(kDecimalMarkSource) +
                     ", as in the window")
      ->check(CLI::IsMember({",", "."}));
  std::size_t jobs = 0;
  app.add_option("-j,--jobs", jobs, "Threads that compute links; 0 for one per processor")
      ->check(CLI::Range(0, 1024))
      ->capture_default_str();
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet,
               "No progress line (shown on standard error when it is a terminal the results do not go to)");

  try {
    app.parse(argc, argv);
    // Done before the test below, so that -o links.xlsx with --output-bom is refused too. An
    // explicit -f wins over the name: -f csv -o links.xlsx writes CSV.
    if (format_option->count() == 0 && NamesWorkbook(options.output)) format = "xlsx";
    // Thrown within the try block, so that it reaches the user through the same handler as a wrong
    // option. With both options given, the message names --output-bom.
    if (format != "csv" && (!options.output_encoding.empty() || options.output_mark))
      throw CLI::ValidationError(options.output_mark ? "--output-bom" : "--output-encoding",
                                 format == "json" ? "is for CSV results; JSON is always UTF-8"
                                                  : "is for CSV results; a workbook holds Unicode");
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version as well; exit() writes their text to `out` and returns
    // 0, and writes errors to `err`. Its own nonzero codes all become kCannotRun, so they cannot
    // be mistaken for the statuses of a run.
    const int status = app.exit(error, out, err);
    result.exit_status = status == 0 ? 0 : kCannotRun;
    return result;
  }
  // The check has passed by now, so the text is "tab" or exactly one byte.
  if (!delimiter.empty()) options.delimiter = delimiter == "tab" ? '\t' : delimiter[0];
  if (!mark.empty()) options.decimal_mark = mark[0];
  options.format = format == "json" ? OutputFormat::Json : format == "xlsx" ? OutputFormat::Xlsx : OutputFormat::Csv;
  // From here on jobs is a real thread count; the 0 of the command line does not reach the run as
  // such.
  options.jobs = jobs == 0 ? AvailableProcessors() : jobs;
  options.progress = !quiet && ProgressFits(NamesStandardOutput(options.output));
  return result;
}

}  // namespace batch

// The batch in the browser: the same run as the command line's, called by
// the worker's script (worker_main.js) in a Web Worker, one run at a time
// on the worker's own thread. The input File and the outputs are the
// worker's script's (files_web.cpp): the input read in slices, the results
// and the report streamed out; the messages come back whole at the end, as
// the program writes them.
#include <emscripten.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "batch/batch_run.h"
#include "batch/russian_messages.h"

namespace {

EM_JS(void, TellProgress, (double rows, double bytes), { Module['progress'](rows, bytes); });
EM_JS(void, TellMessages, (const char* text, const char* russian), {
  Module['messages'](UTF8ToString(text), UTF8ToString(russian));
});

int Run(const char* input_name, const char* format, const char* delimiter, const char* decimal_mark,
        const char* encoding, const char* sheet, bool workbook_also, std::ostream& messages) {
  batch::Options options;
  options.input = input_name;
  options.output = "results";
  options.report = "report";
  options.format = std::string(format) == "json" ? batch::OutputFormat::Json : batch::OutputFormat::Csv;
  if (std::string(format) == "both") options.json_also = "results-json";
  if (workbook_also) options.xlsx_also = "results-xlsx";
  if (*delimiter != '\0') options.delimiter = *delimiter;
  if (*decimal_mark != '\0') options.decimal_mark = *decimal_mark;
  options.encoding = encoding;
  options.sheet = sheet;
  options.jobs = 1;
  options.on_progress = [](std::uint64_t rows, std::uint64_t bytes) {
    TellProgress(static_cast<double>(rows), static_cast<double>(bytes));
  };

  return batch::RunBatch(options, messages);
}

// A workbook refused before the run, as RunBatch reports one it cannot read.
int Refuse(const char* input_name, const char* refusal, std::ostream& messages) {
  messages << "tessavo-batch: " << input_name << ": " << refusal << "\n";
  return batch::kInputMalformed;
}

}  // namespace

extern "C" {

// Runs the batch over the File the worker's script holds, named
// `input_name` (as messages and the report name it), and gives its exit
// status. The results go to the output named "results", the report to
// "report"; `format` is "csv", "json", or "both": the rows as CSV to
// "results" and as JSON to "results-json" from the one run. An empty
// `delimiter` or `decimal_mark` is left to the program (detected from the
// header; the browser's language), an empty `encoding` is UTF-8 (or what a
// byte order mark names). `sheet` is a workbook's sheet by name or number
// (empty for the first). With `workbook_also` not 0 the rows go also as a
// workbook to "results-xlsx", from the same run: its entries are stored
// here (no zlib) and its sheet is held whole until the end, some 350 bytes
// a link, so the page asks for it only when its user does. `refusal` is what the worker's script found wrong
// with a workbook as it inflated its parts (workbook_zip.js): the run
// then refuses it as the program refuses a workbook it cannot read, in the
// same words, with nothing written.
EMSCRIPTEN_KEEPALIVE int RunWebBatch(const char* input_name, const char* format, const char* delimiter, const char* decimal_mark,
                                     const char* encoding, const char* sheet, const char* refusal,
                                     int workbook_also) {
  std::ostringstream messages;
  const int status = *refusal != '\0' ? Refuse(input_name, refusal, messages)
                                      : Run(input_name, format, delimiter, decimal_mark, encoding, sheet,
                                            workbook_also != 0, messages);
  // The page is Russian: each line in Russian beside the program's own.
  std::string russian;
  std::istringstream lines(messages.str());
  for (std::string line; std::getline(lines, line);) russian += batch::RussianMessage(line) + "\n";
  TellMessages(messages.str().c_str(), russian.c_str());
  return status;
}

}  // extern "C"

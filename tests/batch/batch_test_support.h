// Helpers shared by the batch program's tests: a run over an input text,
// and the output read back as CSV cells.
#pragma once

#include <csv.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace batch_test {

// A folder of its own for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessavo-batch-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RunResult {
  int status;
  std::string output;
  std::string report;
  std::string diagnostics;
};

// Runs the batch over `input` with the given options (their paths are set
// here); the report is written when `with_report`.
inline RunResult RunOn(const std::string& input, batch::Options options, bool with_report = false) {
  ScratchDir dir;
  WriteFile(dir.File("in.csv"), input);
  options.input = dir.File("in.csv");
  options.output = dir.File("out");
  if (with_report) options.report = dir.File("report.html");
  std::ostringstream diagnostics;
  RunResult result;
  result.status = batch::RunBatch(options, diagnostics);
  result.output = ReadFile(options.output);
  if (with_report) result.report = ReadFile(options.report);
  result.diagnostics = diagnostics.str();
  return result;
}

// Reads CSV text into rows of cells, with libcsv in its plain strict mode,
// independent of the batch's own reader.
inline std::vector<std::vector<std::string>> CsvCells(const std::string& text, char delimiter) {
  struct Collect {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
  } collect;
  csv_parser parser;
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  csv_set_space_func(&parser, [](unsigned char) { return 0; });
  const auto on_field = [](void* data, std::size_t size, void* c) {
    static_cast<Collect*>(c)->row.emplace_back(static_cast<const char*>(data), size);
  };
  const auto on_row = [](int, void* c) {
    auto* collect = static_cast<Collect*>(c);
    collect->rows.push_back(std::move(collect->row));
    collect->row.clear();
  };
  const bool parsed = csv_parse(&parser, text.data(), text.size(), on_field, on_row, &collect) == text.size() &&
                      csv_fini(&parser, on_field, on_row, &collect) == 0;
  csv_free(&parser);
  if (!parsed) ADD_FAILURE() << "the output is not CSV:\n" << text;
  return collect.rows;
}

// The cell of a named column in a data row (rows[0] is the header).
inline std::string Cell(const std::vector<std::vector<std::string>>& rows, std::size_t row, const std::string& column) {
  const auto& header = rows.at(0);
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == column) return rows.at(row).at(i);
  ADD_FAILURE() << "no column " << column;
  return {};
}

// A CSV field quoted whatever it holds, written here and not by the code
// under test.
inline std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace batch_test

// Helpers shared by the batch program's tests: a run over an input text,
// and the output read back as CSV cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace batch_test {

// A folder of its own for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = std::filesystem::temp_directory_path() / ("tessavo-batch-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no scratch folder could be made");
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

// Reads CSV text into rows of cells as RFC 4180 has it, strictly: a quote
// only opens a field or doubles another inside one, and every line ends
// with LF or CRLF. Written here, apart from the batch's own reader, so that
// the output is read by other code than the one that wrote it.
inline std::vector<std::vector<std::string>> CsvCells(const std::string& text, char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  std::size_t i = 0;
  const auto refuse = [&text](const char* why) {
    ADD_FAILURE() << "the output is not CSV (" << why << "):\n" << text;
    return std::vector<std::vector<std::string>>{};
  };
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i == text.size()) return refuse("a quote never closed");
        if (text[i] != '"') {
          cell += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < text.size() && text[i] != delimiter && text[i] != '\n' && text[i] != '\r') {
        if (text[i] == '"') return refuse("a quote inside a field");
        cell += text[i++];
      }
    }
    if (i == text.size()) return refuse("no line end after the last row");
    if (text[i] == delimiter) {
      row.push_back(std::move(cell));
      cell.clear();
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") == 0) ++i;
    else if (text[i] != '\n') return refuse("text after a closing quote");
    ++i;
    row.push_back(std::move(cell));
    cell.clear();
    rows.push_back(std::move(row));
    row.clear();
  }
  return rows;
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

// Fuzzes the batch program's CSV reader.
//
// The first byte picks the block size (1 to 32) and the delimiter; the rest
// is the input. Fed whole or in blocks, the reader must hand on exactly the
// same records and messages; records start on strictly increasing lines,
// each one that is not blank in the input; no record hands on more fields
// than the limit, nor more than it counts; and nothing here is large enough
// to end the reading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"

namespace {

constexpr std::size_t kFieldLimit = 3;

struct Event {
  char kind;  // 'R' record, 'M' malformed
  std::uint64_t line;
  std::vector<std::string> fields;
  std::size_t count;  // for a record, the fields it counted
  std::string message;
  bool operator==(const Event&) const = default;
};

class Recorder final : public batch::CsvRecordSink {
 public:
  void OnField(std::string_view text) override { fields_.emplace_back(text); }
  void OnRecordEnd(std::uint64_t line, std::size_t count) override {
    events.push_back({'R', line, std::move(fields_), count, {}});
    fields_.clear();
  }
  void OnMalformed(std::uint64_t line, std::string_view message) override {
    events.push_back({'M', line, std::move(fields_), 0, std::string(message)});
    fields_.clear();
  }
  std::vector<Event> events;

 private:
  std::vector<std::string> fields_;
};

std::vector<Event> Read(std::string_view input, char delimiter, std::size_t block) {
  Recorder recorder;
  batch::CsvReader reader(delimiter, kFieldLimit, recorder);
  try {
    for (std::size_t at = 0; at < input.size(); at += block) reader.Feed(input.substr(at, block));
    reader.Finish();
  } catch (const batch::CsvFatal& fatal) {
    std::fprintf(stderr, "the reading ended on line %llu: %s\n", static_cast<unsigned long long>(fatal.line),
                 fatal.message.c_str());
    std::abort();
  }
  return recorder.events;
}

// The input's lines without their ends, numbered from 1 as the reader
// numbers them.
std::vector<std::string_view> Lines(std::string_view input) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] != '\n' && input[i] != '\r') continue;
    lines.push_back(input.substr(start, i - start));
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < input.size()) lines.push_back(input.substr(start));
  return lines;
}

void Fail(const char* what, std::uint64_t line) {
  std::fprintf(stderr, "%s (line %llu)\n", what, static_cast<unsigned long long>(line));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t block = (data[0] & 31) + 1;
  constexpr char kDelimiters[] = {';', '|', ',', '\t'};
  const char delimiter = kDelimiters[(data[0] >> 5) & 3];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<Event> whole = Read(input, delimiter, input.size() + 1);
  if (Read(input, delimiter, block) != whole) Fail("read in blocks, the input gives other records", 0);

  const std::vector<std::string_view> lines = Lines(input);
  std::uint64_t last = 0;
  for (const Event& event : whole) {
    if (event.line <= last) Fail("a record does not start after the one before it", event.line);
    if (event.line > lines.size()) Fail("a record starts past the last line", event.line);
    if (lines[event.line - 1].empty()) Fail("a record starts on a blank line", event.line);
    if (event.fields.size() > kFieldLimit) Fail("more fields handed on than the limit", event.line);
    if (event.kind == 'R' && event.fields.size() > event.count) Fail("more fields handed on than counted", event.line);
    last = event.line;
  }
  return 0;
}

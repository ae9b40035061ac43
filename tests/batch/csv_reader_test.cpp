// The CSV reader alone: what it makes of quotes, line ends and broken
// records, the same whatever the blocks the input comes in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/html_report.h"

namespace {

// Writes down what the reader hands on: "R3:2[a|b]" is a record on line 3
// with two fields, "M4[a]:message" a malformed one, "F5:message" the end.
class Log final : public batch::CsvRecordSink {
 public:
  void OnField(std::string_view text) override { fields_.emplace_back(text); }
  void OnRecordEnd(std::uint64_t line, std::size_t count) override {
    events.push_back("R" + std::to_string(line) + ":" + std::to_string(count) + Fields());
  }
  void OnMalformed(std::uint64_t line, std::string_view message) override {
    messages.emplace_back(message);
    events.push_back("M" + std::to_string(line) + Fields() + ":" + std::string(message));
  }
  std::vector<std::string> events;
  std::vector<std::string> messages;

 private:
  std::string Fields() {
    std::string out = "[";
    for (std::size_t i = 0; i < fields_.size(); ++i) out += (i ? "|" : "") + fields_[i];
    fields_.clear();
    return out + "]";
  }
  std::vector<std::string> fields_;
};

// Reads `input` fed in blocks of the given sizes (the last repeated).
std::vector<std::string> Read(const std::string& input, std::vector<std::size_t> blocks = {1 << 20},
                              std::size_t field_limit = 4, std::vector<std::string>* messages = nullptr) {
  Log log;
  batch::CsvReader reader(';', field_limit, log);
  try {
    std::size_t at = 0;
    for (std::size_t i = 0; at < input.size(); ++i) {
      const std::size_t size = blocks[std::min(i, blocks.size() - 1)];
      reader.Feed(std::string_view(input).substr(at, size));
      at += size;
    }
    reader.Finish();
  } catch (const batch::CsvFatal& fatal) {
    log.events.push_back("F" + std::to_string(fatal.line) + ":" + fatal.message);
  }
  if (messages) *messages = log.messages;
  return log.events;
}

struct ReaderCase {
  const char* tag;
  std::string input;
  std::vector<std::string> events;
};
std::ostream& operator<<(std::ostream& os, const ReaderCase& c) { return os << c.tag; }

const std::string kRunsTo6 =
    "a quoted field begun here runs to line 6, where text follows a closing quote; lines 3 to 6 are not computed, "
    "and reading goes on at line 7";

// clang-format off
const std::vector<ReaderCase> kReaderCases = {
    {"plain_lines", "a;b\n;\nc\n", {"R1:2[a|b]", "R2:2[|]", "R3:1[c]"}},
    {"blank_lines_are_no_records", "\n\r\n\ra\n\n", {"R4:1[a]"}},
    {"last_line_without_its_end", "a;b\nc;d", {"R1:2[a|b]", "R2:2[c|d]"}},
    {"quoted_delimiter_and_doubled_quote", "\"a;\"\"b\"\"\";\"\"\n", {"R1:2[a;\"b\"|]"}},
    {"quoted_line_breaks_kept_as_written", "\"a\r\nb\rc\nd\";e\nf\n", {"R1:2[a\r\nb\rc\nd|e]", "R5:1[f]"}},
    // Spreadsheets read a quote that does not open a field as a character.
    {"quote_inside_unquoted_field", "12\" cable;37°36'37.8\"N\nx\"\"y\n",
     {"R1:2[12\" cable|37°36'37.8\"N]", "R2:1[x\"\"y]"}},
    {"blank_before_a_quote_makes_it_literal", " \"a;b\"\n", {"R1:2[ \"a|b\"]"}},
    {"text_after_closing_quote_on_its_line", "a;\"b\"c;d\ne\n",
     {"M1[a]:text after a closing quote", "R2:1[e]"}},
    {"blank_after_closing_quote", "\"a\" ;b\nc\n", {"M1[]:text after a closing quote", "R2:1[c]"}},
    // A stray quote carries the record over lines until a later quote
    // breaks it: every line of it comes back, and reading goes on after.
    {"stray_quote_over_lines", "span;tx\nA;5\n\"B;6\nC;7\n\nE \"x\";9\nF;10\n",
     {"R1:2[span|tx]", "R2:2[A|5]", "M3[\"B|6]:" + kRunsTo6,
      "M4[C|7]:inside the quoted field begun on line 3; not computed",
      "M6[E \"x\"|9]:inside the quoted field begun on line 3; not computed", "R7:2[F|10]"}},
    {"quote_never_closed_over_lines", "a\n\"b;c\nd\ne\n",
     {"R1:1[a]", "M2[\"b|c]:a quoted field begun here is never closed; lines 2 to 4 are not computed",
      "M3[d]:inside the quoted field begun on line 2; not computed",
      "M4[e]:inside the quoted field begun on line 2; not computed"}},
    {"quote_never_closed_on_the_last_line", "a\nb;\"c\n", {"R1:1[a]", "M2[b]:a quoted field begun here is never closed"}},
    {"quote_never_closed_without_a_line_end", "a\nb;\"c", {"R1:1[a]", "M2[b]:a quoted field begun here is never closed"}},
    {"cr_line_ends_count_in_a_broken_record", "\"a\rb\"x\rc\r",
     {"M1[\"a]:a quoted field begun here runs to line 2, where text follows a closing quote; lines 1 to 2 are not "
      "computed, and reading goes on at line 3",
      "M2[b\"x]:inside the quoted field begun on line 1; not computed", "R3:1[c]"}},
    // Fields past the limit are counted, not handed on; so in a broken record.
    {"fields_beyond_the_limit", "1;2;3;4;5;6\n\"1\";2;3;4;5;6\n\"a\nb;c;d;e;f\"x;g\n",
     {"R1:6[1|2|3|4]", "R2:6[1|2|3|4]",
      "M3[\"a]:a quoted field begun here runs to line 4, where text follows a closing quote; lines 3 to 4 are not "
      "computed, and reading goes on at line 5",
      "M4[b|c|d|e]:inside the quoted field begun on line 3; not computed"}},
};
// clang-format on

class Reader : public testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, RecordsAndMessages) { EXPECT_EQ(Read(GetParam().input), GetParam().events); }

// A block may end anywhere: inside a CRLF, a doubled quote, a field or a
// broken record. One byte at a time and every cut in two read alike.
TEST_P(Reader, SameWhateverTheBlocks) {
  const std::string& input = GetParam().input;
  EXPECT_EQ(Read(input, {1}), GetParam().events) << "one byte at a time";
  for (std::size_t cut = 1; cut < input.size(); ++cut)
    EXPECT_EQ(Read(input, {cut, input.size()}), GetParam().events) << "cut at " << cut;
}

// The report shows the reader's messages in Russian; a message it does not
// know would show only that the row was not read.
TEST_P(Reader, EveryMessageHasItsRussian) {
  std::vector<std::string> messages;
  Read(GetParam().input, {1 << 20}, 4, &messages);
  for (const std::string& message : messages)
    EXPECT_NE(batch::RussianRowProblem(1, message), "строка 1: строка не прочитана") << message;
}

INSTANTIATE_TEST_SUITE_P(Inputs, Reader, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.tag); });

// A field or a record that never ends stops the reading at 16 MiB instead of
// taking the file into memory, with the line where it began.
TEST(Reader, SixteenMiBEndsTheReading) {
  const std::string big(batch::CsvReader::kMaxFieldBytes + 1, 'x');
  EXPECT_EQ(Read("a\nb;" + big + "\n", {1 << 16}).back(), "F2:a field longer than 16 MiB, the most one field may hold");
  EXPECT_EQ(Read("a\n\"b\n" + big + "\n", {1 << 16}).back(),
            "F3:a quoted field that starts in the record on line 2 reaches 16 MiB without its closing quote");
  // Many short quoted fields, each carried to the next line, past the field
  // limit: no field is large, the record is.
  std::string lines = "a\n\"";
  while (lines.size() <= 2 * batch::CsvReader::kMaxFieldBytes) lines += "0123456789abcdef\n\";\"";
  const std::vector<std::string> events = Read(lines + "\"\n", {1 << 16});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "R1:1[a]");
  EXPECT_TRUE(events[1].starts_with("F") &&
              events[1].ends_with(":a quoted field that starts in the record on line 2 reaches 16 MiB without its "
                                  "closing quote"))
      << events[1].substr(0, 300);
}

// Fields of every kind and length (so that quotes and line ends fall at every
// place of an eight-byte word), written as a spreadsheet writes them (quoted where
// they must be, and sometimes where they need not), with every line end,
// come back exactly, in blocks of any size.
TEST(Reader, RandomRecordsComeBackExactly) {
  std::mt19937 random(20261215);
  const auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const std::string alphabet = "ab1,.;\"\r\n \t\xD0\xB9";
  const char* const line_ends[] = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 200; ++round) {
    std::string input;
    std::vector<std::string> expected;
    for (int line = 1, records = pick(1, 12); records > 0; --records) {
      const int count = pick(1, 6);
      std::string fields;
      for (int f = 0; f < count; ++f) {
        std::string field;
        for (int n = pick(0, 12); n > 0; --n) field += alphabet[static_cast<std::size_t>(pick(0, 13))];
        // A lone empty field would make a blank line.
        const bool must_quote = field.find_first_of(";\"\r\n") != std::string::npos || (count == 1 && field.empty());
        std::string written = field;
        if (must_quote || pick(0, 3) == 0) {
          written = "\"";
          for (char c : field) written += c == '"' ? std::string("\"\"") : std::string(1, c);
          written += "\"";
        }
        input += (f ? ";" : "") + written;
        fields += (f ? "|" : "") + field;
      }
      expected.push_back("R" + std::to_string(line) + ":" + std::to_string(count) + "[" + fields + "]");
      input += line_ends[pick(0, 2)];
      // Lines the record took: count its line ends as the reader does.
      line = 1;
      for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n'))) ++line;
      }
    }
    std::vector<std::size_t> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(static_cast<std::size_t>(pick(1, 40)));
    ASSERT_EQ(Read(input, blocks, 8), expected) << "input: " << input;
  }
}

}  // namespace

// Inputs that are not clean CSV: each gets its message with its line
// number, and every row that can be read is still computed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/delimiter.h"
#include "batch_test_support.h"

namespace {

using batch_test::Cell;
using batch_test::CsvCells;
using batch_test::RunOn;

struct InputCase {
  const char* tag;
  std::string input;
  int status;
  std::string message;  // a line of the diagnostics, without the program and file name; empty for none
  std::size_t rows;     // data rows in the output
  std::size_t check_row = 0;  // a data row whose cells are checked, from 1; 0 for none
  std::string link;           // its "link" cell
  std::string error;          // its "error" cell
};
std::ostream& operator<<(std::ostream& os, const InputCase& c) { return os << c.tag; }

const std::string kFail = "Проверьте правильность введенных данных";

// clang-format off
const std::vector<InputCase> kCases = {
    {"clean_two_rows",          "link;tx_power\nA;1\nB;2\n", 0, "", 2, 2, "B", ""},
    {"last_row_without_feed",   "link;tx_power\nA;1", 0, "", 1, 1, "A", ""},
    {"header_only",             "link;tx_power\n", 0, "", 0, 0, "", ""},
    {"bad_value_is_a_row_error", "link;tx_power\nA;x\nB;1\n", 1,
     ":2: the link fails: column tx_power: \"x\" is no number with the decimal mark ','", 2, 1, "A", kFail},
    {"ragged_short_row",        "link;tx_power\nA;1\nB\nC;2\n", 2, ":3: 1 field where the header has 2", 3,
     2, "B", "line 3: 1 field where the header has 2"},
    {"ragged_long_row",         "link;tx_power\nA;1;9\nB;2\n", 2, ":2: 3 fields where the header has 2", 2,
     2, "B", ""},
    {"trailing_delimiter",      "link;tx_power\nA;1;\n", 2, ":2: 3 fields where the header has 2", 1, 0, "", ""},
    // Every line the open quote took is a row of the output, named.
    {"unclosed_quote",          "link;tx_power\nA;1\n\"B;2\nC;3\n", 2,
     ":3: a quoted field begun here is never closed; lines 3 to 4 are not computed", 3, 3, "C",
     "line 4: inside the quoted field begun on line 3; not computed"},
    {"quote_inside_field_is_a_character", "link;tx_power\nA\"x;1\nB;2\n", 0, "", 2, 1, "A\"x", ""},
    {"text_after_closing_quote", "link;tx_power\n\"A\"x;1\nB;2\n", 2,
     ":2: text after a closing quote", 2, 1, "", "line 2: text after a closing quote"},
    {"quoted_line_feed_counts", "link;tx_power\n\"A\nA2\";1\nB\n", 2, ":4: 1 field where the header has 2", 2,
     1, "A\nA2", ""},
    // A line without a quote inside a quoted field is part of that field.
    {"plain_line_inside_quotes", "link;tx_power\n\"A\nA2;x\nA3\";1\nB\n", 2, ":5: 1 field where the header has 2", 2,
     1, "A\nA2;x\nA3", ""},
    {"crlf_lines",              "link;tx_power\r\nA;1\r\nB\r\n", 2, ":3: 1 field where the header has 2", 2,
     1, "A", ""},
    {"blank_lines_skipped",     "link;tx_power\n\nA;1\n\n\nB\n", 2, ":6: 1 field where the header has 2", 2,
     1, "A", ""},
    {"byte_order_mark",         "\xEF\xBB\xBFtx_power;link\nx;A\n", 1, ":2: the link fails: column tx_power", 1, 1,
     "A", kFail},
    {"blanks_around_names",     " tx_power ;\tlink\nx;A\n", 1, ":2: the link fails: column tx_power", 1, 0, "", ""},
    {"header_names_any_case",   "TX_Power;link\nx;A\n", 1, ":2: the link fails: column tx_power", 1, 1, "A", kFail},
    {"no_header",               "", 2, ": the input has no header row", 0, 0, "", ""},
    {"blank_lines_only",        "\n\n", 2, ": the input has no header row", 0, 0, "", ""},
    {"column_named_twice",      "tx_power;link;TX_POWER\n", 2, ":1: column tx_power appears twice (columns 1 and 3)", 0, 0, "", ""},
    // A unit or a bracket after an input column's name is the user's own:
    // the column is that input column all the same.
    {"unit_after_a_name",       "TX_Power (dBm);link\nx;A\n", 1, ":2: the link fails: column tx_power", 1, 1, "A",
     kFail},
    {"unit_after_a_comma",      "tx_power, dBm;link\nx;A\n", 1, ":2: the link fails: column tx_power", 1, 1, "A",
     kFail},
    // A missing input column's name inside a user's column name was meant.
    {"missing_name_inside_a_user_column", "link;rx_sensitivity;my_tx_power\nA;0;5\n", 2,
     ":1: column my_tx_power (column 3) holds the name of the missing input column tx_power; name it tx_power "
     "alone, or rename it", 0, 0, "", ""},
    {"name_going_on_is_no_unit", "tx_power2;rx_sensitivity;link\nx;0;A\n", 2,
     ":1: column tx_power2 (column 1) holds the name of the missing input column tx_power", 0, 0, "", ""},
    {"result_name_as_input",    "link;verdict\n", 2,
     ":1: column verdict (column 2) has the name of a result column; rename it", 0, 0, "", ""},
    {"malformed_header",        "\"li\"nk;tx_power\nA;1\n", 2,
     ":1: text after a closing quote; reading stops here", 0, 0, "", ""},
};
// clang-format on

// The messages but the warning that names the missing input columns, which
// every case here that leaves some out gets.
std::string WithoutMissingColumnWarning(const std::string& diagnostics) {
  std::string kept;
  std::size_t start = 0;
  while (start < diagnostics.size()) {
    std::size_t end = diagnostics.find('\n', start);
    end = end == std::string::npos ? diagnostics.size() : end + 1;
    const std::string line = diagnostics.substr(start, end - start);
    if (line.find(": warning: no column for ") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
}

class CsvInput : public testing::TestWithParam<InputCase> {};

TEST_P(CsvInput, RowsAndMessages) {
  const InputCase& c = GetParam();
  batch::Options options;
  options.decimal_mark = ',';
  options.delimiter = ';';
  const auto run = RunOn(c.input, options);
  EXPECT_EQ(run.status, c.status) << run.diagnostics;
  if (c.message.empty()) {
    EXPECT_EQ(WithoutMissingColumnWarning(run.diagnostics), "");
  } else {
    EXPECT_NE(run.diagnostics.find("in.csv" + c.message), std::string::npos) << run.diagnostics;
  }
  if (c.status == 2 && c.rows == 0 && run.output.empty()) return;  // the header itself was refused
  // An input's byte order mark comes back before the results' header.
  const std::string mark = "\xEF\xBB\xBF";
  const bool marked = c.input.starts_with(mark);
  EXPECT_EQ(run.output.starts_with(mark), marked);
  const auto cells = CsvCells(run.output.substr(marked ? mark.size() : 0), ';');
  ASSERT_EQ(cells.size(), c.rows + 1) << run.output;
  if (c.check_row != 0) {
    EXPECT_EQ(Cell(cells, c.check_row, "link"), c.link);
    EXPECT_EQ(Cell(cells, c.check_row, "error"), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CsvInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.tag); });

// A field beyond 16 MiB, most likely a quote left open early in a large
// file, ends the reading there instead of taking the file into memory.
TEST(CsvInput, FieldBeyond16MiBEndsTheReading) {
  batch::Options options;
  options.decimal_mark = ',';
  options.delimiter = ';';
  const auto run = RunOn("link;tx_power\nA;1\n\"" + std::string((16 << 20) + 10, 'x') + "\";1\nB;2\n", options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_NE(run.diagnostics.find("in.csv:3: a quoted field that starts in the record on line 3 reaches 16 MiB without "
                                 "its closing quote; reading stops here"),
            std::string::npos)
      << run.diagnostics;
  EXPECT_EQ(CsvCells(run.output, ';').size(), 2u);
}

// A delimiter outside ASCII may be the first byte of a character: the line
// is valid UTF-8 as a whole, its fields cut from it are not.
TEST(CsvInput, DelimiterThatSplitsACharacterLeavesInvalidFields) {
  batch::Options options;
  options.decimal_mark = ',';
  options.delimiter = '\xC2';
  const auto run = RunOn("link\xC2tx_power\nA\xC2\xA7\nB\xC2\x31\n", options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_NE(run.diagnostics.find("in.csv:2: column tx_power: bytes that are not valid UTF-8"), std::string::npos)
      << run.diagnostics;
  EXPECT_EQ(run.diagnostics.find("in.csv:3:"), std::string::npos) << run.diagnostics;
}

// A file full of bad rows names the first few and counts the rest, so the
// terminal is not flooded.
TEST(CsvInput, ManyMalformedRowsNamedThenCounted) {
  std::string input = "link;tx_power\n";
  for (int i = 0; i < 100; ++i) input += "A\n";
  batch::Options options;
  options.delimiter = ';';
  const auto run = RunOn(input, options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_NE(run.diagnostics.find("in.csv:21: 1 field"), std::string::npos);
  EXPECT_EQ(run.diagnostics.find("in.csv:22: 1 field"), std::string::npos);
  EXPECT_NE(run.diagnostics.find(": 80 more malformed or failing rows not named\n"), std::string::npos)
      << run.diagnostics;
}

// Under a full stop a missing loss column takes the window's comma text and
// every link fails, as in the window; the user is told why, once.
TEST(CsvInput, MissingCommaStartTextUnderFullStopIsNamed) {
  batch::Options options;
  options.decimal_mark = '.';
  const auto run = RunOn("tx_power,trunk_count\n1,2\n3,4\n", options);
  EXPECT_EQ(run.status, batch::kLinksFailed);
  EXPECT_NE(run.diagnostics.find("warning: column trunk_loss is missing, and its start text 0,25 is no number with "
                                 "the decimal mark '.'; every link will fail\n"),
            std::string::npos)
      << run.diagnostics;
  EXPECT_EQ(run.diagnostics.find("column oadm_count is missing"), std::string::npos)
      << "\"0\" is a number under either mark";
}

struct DelimiterCase {
  const char* tag;
  std::string head;
  char delimiter;
};
std::ostream& operator<<(std::ostream& os, const DelimiterCase& c) { return os << c.tag; }

// clang-format off
const std::vector<DelimiterCase> kDelimiterCases = {
    {"semicolons",                "link;tx_power;margin\n1;2,5;3\n",  ';'},
    {"commas",                    "link,tx_power,margin\n1,2.5,3\n",  ','},
    {"tabs",                      "link\ttx_power\n",                '\t'},
    {"bars",                      "link|tx_power\n",                 '|'},
    {"most_frequent_wins",        "a;b,c;d;e\n",                     ';'},
    {"quoted_delimiters_ignored", "\"a;b;c\",d,e\n",                 ','},
    {"first_line_only",           "a;b\nc,d,e,f,g\n",                ';'},
    {"tie_goes_to_comma",         "a;b,c\n",                         ','},
    {"single_column",             "tx_power\n1\n",                   ','},
};
// clang-format on

class Delimiter : public testing::TestWithParam<DelimiterCase> {};

TEST_P(Delimiter, DetectedFromTheHeader) {
  EXPECT_EQ(batch::DetectDelimiter(GetParam().head), GetParam().delimiter);
}

INSTANTIATE_TEST_SUITE_P(Heads, Delimiter, testing::ValuesIn(kDelimiterCases),
                         [](const testing::TestParamInfo<DelimiterCase>& info) { return std::string(info.param.tag); });

// A detected delimiter carries through to the output.
TEST(Delimiter, OutputUsesTheInputsDelimiter) {
  batch::Options options;
  options.decimal_mark = ',';
  const auto run = RunOn("link\ttx_power\nA\t1,5\n", options);
  EXPECT_EQ(run.status, batch::kAllComputed) << run.diagnostics;
  const auto cells = CsvCells(run.output, '\t');
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(Cell(cells, 1, "link"), "A");
  EXPECT_EQ(Cell(cells, 1, "left_or_missing"), "1,5");
}

}  // namespace

// The shapes of the output: JSON objects with nulls where the window shows
// nothing, and CSV cells quoted only where a reader needs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch/csv_format.h"
#include "batch/json_format.h"
#include "batch_test_support.h"

namespace {

using batch_test::RunOn;

// The results are JSON numbers; the link's own columns stay strings.
TEST(JsonOutput, OneObjectPerLinkWithNullsForWhatIsNotShown) {
  batch::Options options;
  options.decimal_mark = ',';
  options.format = batch::OutputFormat::Json;
  const auto run = RunOn(
      "link;tx_power;rx_sensitivity;trunk_count;connector_loss\n"
      "\"a \"\"b\"\"\";-30;-28;40;0,5\n"
      "c\\d;3;-28;40;abc\n",
      options);
  EXPECT_EQ(run.status, batch::kLinksFailed);
  EXPECT_EQ(run.output,
            "[\n"
            "{\"link\": \"a \\\"b\\\"\", \"trunk_result\": 10, \"fusion_result\": 0, \"connector_result\": 0, "
            "\"mechanical_result\": 0, \"oadm_result\": 0, \"xwdm_result\": 0, "
            "\"verdict\": \"Система не работоспособна! Не хватает: 15дБ\", \"operable\": false, "
            "\"left_or_missing\": 15, "
            "\"warning\": \"Мощность передатчика не может быть ниже чувствительности приемника\", \"error\": null},\n"
            "{\"link\": \"c\\\\d\", \"trunk_result\": 10, \"fusion_result\": 0, \"connector_result\": null, "
            "\"mechanical_result\": null, \"oadm_result\": null, \"xwdm_result\": null, \"verdict\": null, "
            "\"operable\": null, \"left_or_missing\": null, \"warning\": null, "
            "\"error\": \"Проверьте правильность введенных данных\"}\n"
            "]\n");
}

TEST(JsonOutput, EmptyInputIsAnEmptyArray) {
  batch::Options options;
  options.format = batch::OutputFormat::Json;
  EXPECT_EQ(RunOn("link,tx_power\n", options).output, "[\n]\n");
}

TEST(JsonOutput, ControlCharactersEscaped) {
  std::string out;
  batch::AppendJsonString(std::string("a\x01\tb\n\x1f", 6), out);
  EXPECT_EQ(out, "\"a\\u0001\\tb\\n\\u001f\"");
}

struct QuoteCase {
  const char* tag;
  std::string text;
  std::string written;
};
std::ostream& operator<<(std::ostream& os, const QuoteCase& c) { return os << c.tag; }

// clang-format off
const std::vector<QuoteCase> kQuoteCases = {
    {"plain",                "15,5",            "15,5"},
    {"empty",                "",                ""},
    {"delimiter",            "a;b",             "\"a;b\""},
    {"quote_doubled",        "say \"hi\"",      "\"say \"\"hi\"\"\""},
    {"line_feed",            "a\nb",            "\"a\nb\""},
    {"carriage_return",      "a\rb",            "\"a\rb\""},
    {"leading_blank",        " a",              "\" a\""},
    {"trailing_tab",         "a\t",             "\"a\t\""},
    {"other_delimiters_bare", "a,b|c",          "a,b|c"},
};
// clang-format on

class CsvQuoting : public testing::TestWithParam<QuoteCase> {};

TEST_P(CsvQuoting, QuotedOnlyWhereNeeded) {
  std::string out;
  batch::CsvQuoting(';').Append(GetParam().text, out);
  EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvQuoting, testing::ValuesIn(kQuoteCases),
                         [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.tag); });

// The decimal comma under a comma delimiter: numbers come out quoted and
// read back whole.
TEST(CsvOutput, CommaMarkUnderCommaDelimiter) {
  batch::Options options;
  options.decimal_mark = ',';
  const auto run = RunOn("link,trunk_count\nA,\"40,5\"\n", options);
  EXPECT_NE(run.output.find("A,\"10,125\",0,"), std::string::npos) << run.output;
}

TEST(CsvOutput, HeaderHasUserColumnsThenResults) {
  batch::Options options;
  const auto run = RunOn("tx_power,link,owner\n", options);
  EXPECT_EQ(run.output,
            "link,owner,trunk_result,fusion_result,connector_result,mechanical_result,oadm_result,xwdm_result,"
            "verdict,operable,left_or_missing,warning,error\n");
}

// The rows as CSV and as JSON from one run (the browser's page offers
// both): each the same bytes as a run of its own, chunk after chunk and
// whatever rows fail or are malformed.
TEST(BothOutputs, JsonAlsoIsTheJsonRunsBytes) {
  std::string input = "link;tx_power;trunk_count\n";
  for (int i = 0; i < 3000; ++i)
    input += "L" + std::to_string(i) + (i % 97 == 0 ? ";x;1\n" : i % 89 == 0 ? ";1\n" : ";3;" + std::to_string(i % 50) + "\n");
  batch::Options csv_options;
  csv_options.decimal_mark = ',';
  csv_options.chunk_rows = 100;
  batch::Options json_options = csv_options;
  json_options.format = batch::OutputFormat::Json;
  const auto csv = RunOn(input, csv_options);
  const auto json = RunOn(input, json_options);

  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), input);
  batch::Options both = csv_options;
  both.input = dir.File("in.csv");
  both.output = dir.File("out.csv");
  both.json_also = dir.File("out.json");
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(both, diagnostics), csv.status);
  EXPECT_EQ(batch_test::ReadFile(both.output), csv.output);
  EXPECT_EQ(batch_test::ReadFile(both.json_also), json.output);
  // The messages alike but for the scratch folder each run had.
  const auto after_folder = [](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) kept += line.substr(line.find("in.csv")) + "\n";
    return kept;
  };
  EXPECT_EQ(after_folder(diagnostics.str()), after_folder(csv.diagnostics));
  EXPECT_EQ(csv.status, batch::kInputMalformed) << "the input should hold malformed and failing rows";
}

// The JSON rows are refused where they would overwrite the results.
TEST(BothOutputs, JsonAlsoNamingTheOutputIsRefused) {
  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), "link;tx_power\nA;3\n");
  batch::Options options;
  options.decimal_mark = ',';
  options.input = dir.File("in.csv");
  options.output = dir.File("out.csv");
  options.json_also = dir.File("out.csv");
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(options, diagnostics), batch::kCannotRun);
  EXPECT_NE(diagnostics.str().find("name the input or another output"), std::string::npos) << diagnostics.str();
}

}  // namespace

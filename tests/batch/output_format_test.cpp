// The shapes of the output: JSON objects with nulls where the window shows
// nothing, CSV cells quoted only where a reader needs it, and CSV in the
// input's encoding (or the one asked for) with a row it cannot hold refused.
#include <gtest/gtest.h>

#include <filesystem>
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
  // The brackets are written even with no rows between them.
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
  // The batch:: prefix is needed, because the fixture here has the same name. Only the delimiter
  // given counts, so "a,b|c" stays bare under a semicolon. In say "hi" the two inner quotes are
  // doubled and two are put around, making 12 characters of 8.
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
  // The input cell is quoted for the same reason as the output one. 40,5 gives a trunk result of
  // 10,125, just as 40 gives 10.
  const auto run = RunOn("link,trunk_count\nA,\"40,5\"\n", options);
  EXPECT_NE(run.output.find("A,\"10,125\",0,"), std::string::npos) << run.output;
}

TEST(CsvOutput, HeaderHasUserColumnsThenResults) {
  batch::Options options;
  const auto run = RunOn("tx_power,link,owner\n", options);
  // The link comes first although the input has it second; owner, a column the program does not
  // use, is carried over, and tx_power is not repeated.
  EXPECT_EQ(run.output,
            "link,owner,trunk_result,fusion_result,connector_result,mechanical_result,oadm_result,xwdm_result,"
            "verdict,operable,left_or_missing,warning,error\n");
}

// The JSON rows are refused where they would overwrite the results.
TEST(BothOutputs, JsonAlsoNamingTheOutputIsRefused) {
  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), "link;tx_power\nA;3\n");
  batch::Options options;
  options.decimal_mark = ',';
  options.input = dir.File("in.csv");
  options.output = dir.File("out.csv");
  // The same path as the output, so that the two writers would share one file.
  options.json_also = dir.File("out.csv");
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(options, diagnostics), batch::kCannotRun);
  EXPECT_NE(diagnostics.str().find("name the input or another output"), std::string::npos) << diagnostics.str();
}

constexpr const char* kHeader =
    "span;trunk_result;fusion_result;connector_result;mechanical_result;oadm_result;xwdm_result;verdict;operable;"
    "left_or_missing;warning;error\n";
// "Узел 1;0;0;0;0;0;0;Система работоспособна. Избыток: 2дБ;yes;2;;" in Windows-1251.
constexpr const char* kCp1251Row =
    "\xD3\xE7\xE5\xEB 1;0;0;0;0;0;0;\xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xF0\xE0\xE1\xEE\xF2\xEE\xF1\xEF\xEE\xF1\xEE\xE1\xED"
    "\xE0. \xC8\xE7\xE1\xFB\xF2\xEE\xEA: 2\xE4\xC1;yes;2;;\n";

// UTF-16 little-endian bytes of `text`, written out unit by unit here.
std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

batch::Options CommaMark() {
  batch::Options options;
  options.decimal_mark = ',';
  return options;
}

// A spreadsheet opens its results as it opened its file: Windows-1251 in,
// Windows-1251 out, without a mark (none of its files has one).
TEST(EncodedOutput, Cp1251InputGivesCp1251Results) {
  batch::Options options = CommaMark();
  options.encoding = "cp1251";
  const auto run = RunOn("span;tx_power\n\xD3\xE7\xE5\xEB 1;5\n", options);
  EXPECT_EQ(run.status, batch::kAllComputed) << run.diagnostics;
  EXPECT_EQ(run.output, std::string(kHeader) + kCp1251Row);
}

TEST(EncodedOutput, Utf8MarkComesBackAndNoneIsAdded) {
  const auto marked = RunOn("\xEF\xBB\xBFspan;tx_power\nA;5\n", CommaMark());
  EXPECT_TRUE(marked.output.starts_with("\xEF\xBB\xBFspan;")) << marked.output;
  const auto bare = RunOn("span;tx_power\nA;5\n", CommaMark());
  EXPECT_TRUE(bare.output.starts_with("span;")) << bare.output;
}

// Excel's "Unicode text": UTF-16LE after its mark, tab-delimited; the
// results are the same kind of file.
TEST(EncodedOutput, UnicodeTextGivesUnicodeText) {
  const auto run = RunOn("\xFF\xFE" + Utf16Le(u"span\ttx_power\r\n\u0423\u0437\u0435\u043B 1\t5\r\n"), CommaMark());
  EXPECT_EQ(run.status, batch::kAllComputed) << run.diagnostics;
  EXPECT_EQ(run.output,
            "\xFF\xFE" + Utf16Le(u"span\ttrunk_result\tfusion_result\tconnector_result\tmechanical_result\t"
                                 u"oadm_result\txwdm_result\tverdict\toperable\tleft_or_missing\twarning\terror\n"
                                 u"\u0423\u0437\u0435\u043B 1\t0\t0\t0\t0\t0\t0\t"
                                 u"Система работоспособна. Избыток: 2дБ\tyes\t2\t\t\n"));
}

TEST(EncodedOutput, AskedEncodingOverridesTheInputs) {
  batch::Options options = CommaMark();
  options.output_encoding = "cp1251";
  const auto run = RunOn("\xEF\xBB\xBFspan;tx_power\n\xD0\xA3\xD0\xB7\xD0\xB5\xD0\xBB 1;5\n", options);
  EXPECT_EQ(run.output, std::string(kHeader) + kCp1251Row);  // and the mark gone

  options = CommaMark();
  options.encoding = "cp1251";
  options.output_encoding = "UTF-8";
  options.output_mark = true;
  const auto utf8 = RunOn("span;tx_power\n\xD3\xE7\xE5\xEB 1;5\n", options);
  EXPECT_TRUE(utf8.output.starts_with("\xEF\xBB\xBFspan;")) << utf8.output;
  EXPECT_NE(utf8.output.find("\n\xD0\xA3\xD0\xB7\xD0\xB5\xD0\xBB 1;0;"), std::string::npos) << utf8.output;
}

// A character Windows-1251 lacks in the user's column: the row is refused
// as malformed, named with the character, and its cell left empty; the rows
// around it are written as ever.
TEST(EncodedOutput, RowWithACharacterTheEncodingLacksIsRefused) {
  batch::Options options = CommaMark();
  options.output_encoding = "cp1251";
  const auto run = RunOn("span;tx_power;note\nA;5;\xE6\x97\xA5\xE6\x9C\xAC\nB;5;ok\n", options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_NE(run.diagnostics.find("in.csv:2: column note: U+65E5 (\xE6\x97\xA5) cannot be written in cp1251\n"),
            std::string::npos)
      << run.diagnostics;
  EXPECT_EQ(run.output.substr(run.output.find('\n') + 1),
            "A;;;;;;;;;;;;line 2: column note: U+65E5 cannot be written in cp1251\n"
            "B;ok;0;0;0;0;0;0;\xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xF0\xE0\xE1\xEE\xF2\xEE\xF1\xEF\xEE\xF1\xEE\xE1\xED\xE0. "
            "\xC8\xE7\xE1\xFB\xF2\xEE\xEA: 2\xE4\xC1;yes;2;;\n");
}

// A row malformed already keeps its own problem; a cell the encoding
// cannot hold (U+FFFD for the byte Windows-1251 lacks) is left empty.
TEST(EncodedOutput, MalformedRowKeepsItsProblemAndLosesTheUnwritableCell) {
  batch::Options options = CommaMark();
  options.encoding = "cp1251";
  const auto run = RunOn("span;tx_power;note\nA\x98;5;\xFF\n", options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_EQ(run.output.substr(run.output.find('\n') + 1),
            ";\xFF;;;;;;;;;;;line 2: column span: bytes that are not valid cp1251\n");
}

// Every worker encodes its own rows: many chunks on several threads come
// out whole and in order, the refused rows among them.
TEST(EncodedOutput, ChunksOnSeveralWorkersStayInOrder) {
  std::string input = "span;tx_power\n";
  std::string expected = kHeader;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    if (i % 333 == 5) {
      input += "\xE2\x80\xB0" + n + ";5\n";  // ‰, which KOI8-R lacks
      expected += ";;;;;;;;;;;line " + std::to_string(i + 2) + ": column span: U+2030 cannot be written in KOI8-R\n";
      continue;
    }
    input += "\xD0\xAF" + n + ";5\n";  // Я
    expected += "\xF1" + n + ";0;0;0;0;0;0;\xF3\xC9\xD3\xD4\xC5\xCD\xC1 \xD2\xC1\xC2\xCF\xD4\xCF\xD3\xD0\xCF\xD3\xCF"
                "\xC2\xCE\xC1. \xE9\xDA\xC2\xD9\xD4\xCF\xCB: 2\xC4\xE2;yes;2;;\n";
  }
  batch::Options options = CommaMark();
  options.output_encoding = "KOI8-R";
  options.jobs = 3;
  options.chunk_rows = 64;
  const auto run = RunOn(input, options);
  EXPECT_EQ(run.status, batch::kInputMalformed);
  EXPECT_TRUE(run.output == expected) << "the results differ from the expected KOI8-R rows";
}

// An encoding without the verdicts' letters is refused before anything is
// written, and so is a header name it cannot hold.
TEST(EncodedOutput, EncodingWithoutTheProgramsTextsIsRefusedUpFront) {
  batch_test::ScratchDir dir;
  batch_test::WriteFile(dir.File("in.csv"), "span;tx_power\nA;5\n");
  batch::Options options = CommaMark();
  options.input = dir.File("in.csv");
  options.output = dir.File("out.csv");
  options.output_encoding = "ISO-8859-1";
  std::ostringstream diagnostics;
  EXPECT_EQ(batch::RunBatch(options, diagnostics), batch::kCannotRun);
  EXPECT_EQ(diagnostics.str(),
            "tessavo-batch: the output encoding ISO-8859-1 cannot hold the program's own texts: U+0421 (\xD0\xA1) of "
            "the verdicts; choose another with --output-encoding (UTF-8 holds every character)\n");
  EXPECT_FALSE(std::filesystem::exists(options.output));

  batch_test::WriteFile(dir.File("in.csv"), "span;\xE6\x97\xA5;tx_power\nA;1;5\n");
  options.output_encoding = "cp1251";
  std::ostringstream header;
  EXPECT_EQ(batch::RunBatch(options, header), batch::kInputMalformed);
  EXPECT_NE(header.str().find(":1: column \xE6\x97\xA5 (column 2): U+65E5 (\xE6\x97\xA5) cannot be written in cp1251"),
            std::string::npos)
      << header.str();
  EXPECT_FALSE(std::filesystem::exists(options.output));
}

// JSON is for programs: UTF-8 whatever the input.
TEST(EncodedOutput, JsonStaysUtf8) {
  batch::Options options = CommaMark();
  options.encoding = "cp1251";
  options.format = batch::OutputFormat::Json;
  const auto run = RunOn("span;tx_power\n\xD3\xE7\xE5\xEB 1;5\n", options);
  EXPECT_TRUE(run.output.starts_with("[\n{\"span\": \"\xD0\xA3\xD0\xB7\xD0\xB5\xD0\xBB 1\"")) << run.output;
}

}  // namespace

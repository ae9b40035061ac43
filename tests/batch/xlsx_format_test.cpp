// The workbook's cells: which texts become numbers, how texts are escaped,
// and the sheet a run writes, read back from its zip.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "batch/cell_reference.h"
#include "batch/xlsx_format.h"
#include "batch/xlsx_workbook.h"
#include "batch_test_support.h"
#include "zip_read_back.h"

namespace {

using batch::CellKind;

struct NumberCase {
  const char* text;
  char mark;
  CellKind kind;
  const char* value;  // null: a text cell
};
std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
  return os << '"' << c.text << "\" with '" << c.mark << "' as " << static_cast<int>(c.kind);
}

constexpr CellKind F = CellKind::Field;
constexpr CellKind R = CellKind::Result;

// clang-format off
const std::vector<NumberCase> kNumberCases = {
    {"12",                 ',', F, "12"},
    {"-3,5",               ',', F, "-3.5"},
    {"0,25",               ',', F, "0.25"},
    {"0",                  ',', F, "0"},
    {"3.5",                '.', F, "3.5"},
    {"0012",               ',', F, nullptr},  // an id: its zeros are its own
    {"00,5",               ',', F, nullptr},
    {",5",                 ',', F, nullptr},
    {"5,",                 ',', F, nullptr},
    {"1.5",                ',', F, nullptr},  // the other mark: a text to this run
    {"1,5",                '.', F, nullptr},
    {"1,2,3",              ',', F, nullptr},
    {"+5",                 ',', F, nullptr},
    {" 5",                 ',', F, nullptr},
    {"5 ",                 ',', F, nullptr},
    {"1 000",              ',', F, nullptr},
    {"",                   ',', F, nullptr},
    {"-",                  ',', F, nullptr},
    {"-0",                 ',', F, nullptr},  // a spreadsheet would show 0
    {"-0,00",              ',', F, nullptr},
    {"1E5",                ',', F, nullptr},  // no exponent in a user's field
    {"123456789012345",    ',', F, "123456789012345"},
    {"1234567890123456",   ',', F, nullptr},  // past a double's digits
    {"-12345678901234,5",  ',', F, "-12345678901234.5"},
    {"0,000000000000001",  ',', F, "0.000000000000001"},  // leading zeros are not significant
    {"1,00000000000000",   ',', F, "1.00000000000000"},
    {"1,000000000000000",  ',', F, nullptr},  // trailing zeros were written: they count
    {"9,394",              ',', R, "9.394"},
    {"1,5E-5",             ',', R, "1.5E-5"},
    {"-2E20",              ',', R, "-2E20"},
    {"1E+307",             ',', R, "1E+307"},
    {"1E308",              ',', R, nullptr},  // beyond what the sheet is sure to hold
    {"1E400",              ',', R, nullptr},  // the window's text of an overflow
    {"1E-308",             ',', R, nullptr},
    {"0,5E-307",           ',', R, nullptr},
    {"1E99999999999",      ',', R, nullptr},
    {"1E",                 ',', R, nullptr},
    {"1,5",                ',', CellKind::Text, nullptr},
};
// clang-format on

class NumberCell : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberCell, DecidedAsTheTableSays) {
  const NumberCase& c = GetParam();
  std::string out = "<v>";
  const bool number = batch::AppendNumberValue(c.text, c.mark, c.kind, out);
  if (c.value == nullptr) {
    EXPECT_FALSE(number);
    EXPECT_EQ(out, "<v>") << "a text cell's text was appended to";
  } else {
    EXPECT_TRUE(number);
    EXPECT_EQ(out, std::string("<v>") + c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Xlsx, NumberCell, testing::ValuesIn(kNumberCases));

struct EscapeCase {
  const char* tag;
  std::string text;
  std::string written;
};
std::ostream& operator<<(std::ostream& os, const EscapeCase& c) { return os << c.tag; }

// clang-format off
const std::vector<EscapeCase> kEscapeCases = {
    {"plain",              "Узел 7 — ЦОД",          "Узел 7 — ЦОД"},
    {"markup",             "a&b<c>d\"e'",           "a&amp;b&lt;c&gt;d\"e'"},
    {"tab_and_line_feed",  "a\tb\nc",               "a\tb\nc"},
    {"carriage_return",    "a\r\nb",                "a_x000D_\nb"},
    {"control",            std::string("\x01x\x1f\0", 4), "_x0001_x_x001F__x0000_"},
    {"delete_kept",        "a\x7f",                 "a\x7f"},
    {"escape_lookalike",   "_x0041_",               "_x005F_x0041_"},
    {"lower_hex_too",      "a_x00e9_b",             "a_x005F_x00e9_b"},
    {"not_an_escape",      "_x004_ _xABCG_ _X0041_ x_", "_x004_ _xABCG_ _X0041_ x_"},
    {"nonchar_fffe",       "a\xEF\xBF\xBE" "b",     "a_xFFFE_b"},
    {"nonchar_ffff",       "\xEF\xBF\xBF",          "_xFFFF_"},
    {"replacement_kept",   "\xEF\xBF\xBD\xEF\xBC\x8C", "\xEF\xBF\xBD\xEF\xBC\x8C"},
};
// clang-format on

class CellText : public testing::TestWithParam<EscapeCase> {};

TEST_P(CellText, EscapedForXmlAndTheSpreadsheets) {
  std::string out;
  batch::AppendCellText(GetParam().text, out);
  EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, CellText, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.tag; });

TEST(Xlsx, ColumnNames) {
  EXPECT_EQ(batch::ColumnName(0), "A");
  EXPECT_EQ(batch::ColumnName(25), "Z");
  EXPECT_EQ(batch::ColumnName(26), "AA");
  EXPECT_EQ(batch::ColumnName(701), "ZZ");
  EXPECT_EQ(batch::ColumnName(702), "AAA");
  EXPECT_EQ(batch::ColumnName(16383), "XFD");  // a sheet's last column
}

TEST(Xlsx, WidthCountsCharactersNotBytes) {
  EXPECT_EQ(batch::TextWidth("Участок"), 7u);
  EXPECT_EQ(batch::TextWidth("a€\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(batch::XlsxColumnWidth(0), 4);
  EXPECT_EQ(batch::XlsxColumnWidth(41), 43);
  EXPECT_EQ(batch::XlsxColumnWidth(5000), 80);
}

// A run's workbook: its sheet's XML, and the run's status and messages.
struct Workbook {
  int status;
  std::string sheet;
  std::string diagnostics;
  std::vector<std::string> names;
};

Workbook RunWorkbook(const std::string& input, batch::Options options) {
  options.format = batch::OutputFormat::Xlsx;
  const batch_test::RunResult run = batch_test::RunOn(input, options);
  Workbook book{run.status, {}, run.diagnostics, {}};
  for (batch_test::ZipEntryRead& entry : batch_test::ReadZip(run.output)) {
    book.names.push_back(entry.name);
    if (entry.name == "xl/worksheets/sheet1.xml") book.sheet = std::move(entry.data);
  }
  return book;
}

// Each cell's XML by its reference, placed as a spreadsheet places them:
// by the cell's own r, or else in the column after the cell before it.
// The r is left out of the XML, so a cell reads the same either way.
std::map<std::string, std::string> Cells(const std::string& sheet) {
  // By hand: std::regex recurses a level a character, and a cell may hold
  // 64 KB.
  std::map<std::string, std::string> cells;
  for (std::size_t row = sheet.find("<row r=\""); row != std::string::npos; row = sheet.find("<row r=\"", row)) {
    const std::size_t number_at = row + 8;
    const std::string number = sheet.substr(number_at, sheet.find('"', number_at) - number_at);
    const std::size_t end = sheet.find("</row>", row);
    std::size_t column = 0;
    for (std::size_t at = sheet.find("<c", row); at < end; at = sheet.find("<c", at)) {
      const std::size_t close = sheet.find("</c>", at) + 4;
      std::string cell = sheet.substr(at, close - at);
      at = close;
      if (cell.compare(0, 6, "<c r=\"") == 0) {
        const std::size_t quote = cell.find('"', 6);
        const std::string reference = cell.substr(6, quote - 6);
        std::size_t letters = 0;
        column = 0;
        while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z')
          column = column * 26 + static_cast<std::size_t>(reference[letters++] - 'A' + 1);
        --column;
        EXPECT_EQ(reference.substr(letters), number) << "a cell of row " << number << " names another row";
        cell.erase(2, quote + 1 - 2);
      }
      const std::string reference = batch::ColumnName(column++) + number;
      EXPECT_EQ(cells.count(reference), 0u) << reference << " twice";
      cells[reference] = std::move(cell);
    }
    row = end;
  }
  return cells;
}

// The XML of the cell at `reference`, without its r, or empty where the
// sheet has none.
std::string CellAt(const std::string& sheet, const std::string& reference) {
  const auto cells = Cells(sheet);
  const auto found = cells.find(reference);
  return found == cells.end() ? std::string() : found->second;
}

TEST(XlsxWorkbook, PackageHoldsTheSixParts) {
  batch::Options options;
  options.decimal_mark = ',';
  const Workbook book = RunWorkbook("link;tx_power\nA;1\n", options);
  EXPECT_EQ(book.names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                                  "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                                  "xl/worksheets/sheet1.xml"}));
}

TEST(XlsxWorkbook, CellsOfEachKindOfRow) {
  batch::Options options;
  options.decimal_mark = ',';
  const Workbook book = RunWorkbook(
      "id;span;tx_power;rx_sensitivity;trunk_count;note\n"
      "0012;-3,5;5;-20;10;a&b\n"         // operable
      "7;x;-30;-28;40;\n"                // not operable, with the warning
      "8;y;5;-20;4x;\n"                  // fails
      "9;\"unclosed\n",                  // malformed, and the last row
      options);
  EXPECT_EQ(book.status, batch::kInputMalformed);
  const std::string& s = book.sheet;
  // The header: bold, every input column as the header has it, then the
  // results in the CSV's order.
  EXPECT_EQ(CellAt(s, "A1"), "<c s=\"1\" t=\"inlineStr\"><is><t>id</t></is></c>");
  EXPECT_EQ(CellAt(s, "C1"), "<c s=\"1\" t=\"inlineStr\"><is><t>tx_power</t></is></c>");
  EXPECT_EQ(CellAt(s, "G1"), "<c s=\"1\" t=\"inlineStr\"><is><t>trunk_result</t></is></c>");
  EXPECT_EQ(CellAt(s, "Q1"), "<c s=\"1\" t=\"inlineStr\"><is><t>error</t></is></c>");
  EXPECT_EQ(CellAt(s, "R1"), "");
  // The input's fields: an id stays text, a decimal becomes a number, in the
  // user's columns and the input columns alike; a field that is no number
  // stays the text it was.
  EXPECT_EQ(CellAt(s, "A2"), "<c t=\"inlineStr\"><is><t>0012</t></is></c>");
  EXPECT_EQ(CellAt(s, "B2"), "<c><v>-3.5</v></c>");
  EXPECT_EQ(CellAt(s, "C2"), "<c><v>5</v></c>");
  EXPECT_EQ(CellAt(s, "D2"), "<c><v>-20</v></c>");
  EXPECT_EQ(CellAt(s, "F2"), "<c t=\"inlineStr\"><is><t>a&amp;b</t></is></c>");
  EXPECT_EQ(CellAt(s, "E4"), "<c t=\"inlineStr\"><is><t>4x</t></is></c>");
  // The results: numbers with the core's digits, the verdict green.
  EXPECT_EQ(CellAt(s, "G2"), "<c><v>2.5</v></c>");
  EXPECT_EQ(CellAt(s, "M2"), "<c s=\"2\" t=\"inlineStr\"><is><t>Система работоспособна. Избыток: 19,5дБ</t></is></c>");
  EXPECT_EQ(CellAt(s, "N2"), "<c t=\"inlineStr\"><is><t>yes</t></is></c>");
  EXPECT_EQ(CellAt(s, "O2"), "<c><v>19.5</v></c>");
  EXPECT_EQ(CellAt(s, "P2"), "");
  EXPECT_EQ(CellAt(s, "Q2"), "");
  // Not operable: red, with the warning plain.
  EXPECT_NE(CellAt(s, "M3").find("s=\"3\""), std::string::npos) << CellAt(s, "M3");
  EXPECT_EQ(CellAt(s, "N3"), "<c t=\"inlineStr\"><is><t>no</t></is></c>");
  EXPECT_EQ(CellAt(s, "P3"),
            "<c t=\"inlineStr\"><is><t>Мощность передатчика не может быть ниже чувствительности приемника</t></is></c>");
  // A failing link: no verdict, its error in red.
  EXPECT_EQ(CellAt(s, "G4"), "");
  EXPECT_EQ(CellAt(s, "M4"), "");
  EXPECT_EQ(CellAt(s, "Q4"), "<c s=\"3\" t=\"inlineStr\"><is><t>Проверьте правильность введенных данных</t></is></c>");
  // A malformed row: what it has of the input's fields, and its message.
  EXPECT_EQ(CellAt(s, "A5"), "<c><v>9</v></c>");
  EXPECT_EQ(CellAt(s, "G5"), "");
  EXPECT_NE(CellAt(s, "Q5").find("s=\"3\" t=\"inlineStr\"><is><t>line 5: "), std::string::npos) << CellAt(s, "Q5");
  // The frozen header and the extent.
  EXPECT_NE(s.find("<dimension ref=\"A1:Q5\"/>"), std::string::npos);
  EXPECT_NE(s.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
            std::string::npos);
}

// Rows made on several workers in chunks of two come out numbered in input
// order; each column is as wide as its widest text, header included.
TEST(XlsxWorkbook, RowsNumberedInOrderAcrossChunksAndWorkers) {
  std::string input = "link;tx_power;note\n";
  for (int i = 0; i < 41; ++i) input += "L" + std::to_string(i) + ";" + std::to_string(i % 7) + ";" + std::string(i % 13, 'w') + "\n";
  batch::Options options;
  options.decimal_mark = ',';
  options.jobs = 3;
  options.chunk_rows = 2;
  const Workbook book = RunWorkbook(input, options);
  EXPECT_EQ(book.status, batch::kAllComputed);
  const std::regex row(R"re(<row r="(\d+)"><c t="inlineStr"><is><t>L(\d+)</t>)re");
  int expected = 0;
  for (auto it = std::sregex_iterator(book.sheet.begin(), book.sheet.end(), row); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(std::stoi((*it)[1]), expected + 2);
    EXPECT_EQ(std::stoi((*it)[2]), expected);
    ++expected;
  }
  EXPECT_EQ(expected, 41);
  // "link" (4) against "L40" (3); "tx_power" (8) against one digit; "note"
  // against twelve w's.
  EXPECT_NE(book.sheet.find("<col min=\"1\" max=\"1\" width=\"6\" customWidth=\"1\"/>"), std::string::npos);
  EXPECT_NE(book.sheet.find("<col min=\"2\" max=\"2\" width=\"10\" customWidth=\"1\"/>"), std::string::npos);
  EXPECT_NE(book.sheet.find("<col min=\"3\" max=\"3\" width=\"14\" customWidth=\"1\"/>"), std::string::npos);
}

TEST(XlsxWorkbook, NoRowsGiveTheHeaderAlone) {
  const Workbook book = RunWorkbook("link;tx_power\n", batch::Options{});
  EXPECT_NE(book.sheet.find("<dimension ref=\"A1:M1\"/>"), std::string::npos);
  EXPECT_NE(book.sheet.find("</row></sheetData></worksheet>"), std::string::npos);
  EXPECT_EQ(book.sheet.find("<row r=\"2\""), std::string::npos);
}

// A text past what a cell holds is cut between characters, and the run says so.
TEST(XlsxWorkbook, LongTextCutToWhatACellHolds) {
  std::string note;
  while (note.size() < 70000) note += "я";  // two bytes each
  const Workbook book = RunWorkbook("link;tx_power;note\nA;1;" + note + "\n", batch::Options{});
  const std::string cell = CellAt(book.sheet, "C2");
  const std::string kept = note.substr(0, 2 * batch::kMaxCellCharacters);
  // Compared in a way that does not print 64 KB on a failure.
  EXPECT_TRUE(cell == "<c t=\"inlineStr\"><is><t>" + kept + "</t></is></c>")
      << "the cell holds " << cell.size() << " bytes";
  EXPECT_NE(book.diagnostics.find("warning: 1 cells of the workbook were cut to the 32767 characters"),
            std::string::npos)
      << book.diagnostics;
}

TEST(XlsxWorkbook, BlanksAtTheEndsKept) {
  const Workbook book = RunWorkbook("link;tx_power\n\" a \";1\n", batch::Options{});
  EXPECT_EQ(CellAt(book.sheet, "A2"), "<c t=\"inlineStr\"><is><t xml:space=\"preserve\"> a </t></is></c>");
}

}  // namespace

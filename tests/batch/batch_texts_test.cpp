// Every text of a batch row against the core's own run over the same field
// texts, the run the window makes when its button is pressed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "batch_test_support.h"
#include "budget/decimal_mark.h"
#include "budget/link_budget.h"

namespace {

using budget::Field;
using batch_test::Cell;
using batch_test::CsvCells;
using batch_test::Quoted;
using batch_test::RunOn;

// The input columns by name, written out here and not taken from the
// program, with the texts the window's fields hold at start.
struct ColumnField {
  // Matched exactly against the names a case gives. A name that matches no entry still goes into
  // the header, but leaves its field in the core's run at the start text.
  const char* name;
  Field field;
  // What a missing column stands for in both runs. The loss texts with a comma are numbers under
  // the comma mark alone.
  const char* start_text;
};
// With nothing but these texts the balance is 0 - 0 - 3 = -3, which is why the case with all
// columns missing expects a shortfall of 3.
const std::vector<ColumnField> kColumns = {
    {"tx_power", Field::Edit1, "0"},           {"rx_sensitivity", Field::Edit2, "0"},
    {"margin", Field::Edit16, "3"},            {"trunk_count", Field::Edit3, "0"},
    {"trunk_loss", Field::Edit8, "0,25"},      {"fusion_count", Field::Edit4, "0"},
    {"fusion_loss", Field::Edit9, "0,05"},     {"connector_count", Field::Edit5, "0"},
    {"connector_loss", Field::Edit10, "0,5"},  {"mechanical_count", Field::Edit6, "0"},
    {"mechanical_loss", Field::Edit11, "0,5"}, {"oadm_count", Field::Edit13, "0"},
    {"oadm_loss", Field::Edit14, "1,2"},       {"xwdm_count", Field::Edit7, "0"},
    {"xwdm_loss", Field::Edit12, "0"},
};
// The order must be that of the core's RowLoss calls, because the k-th name is compared with the
// k-th text kept in WindowShows::rows.
const char* const kRowResults[] = {"trunk_result",      "fusion_result", "connector_result",
                                   "mechanical_result", "oadm_result",   "xwdm_result"};

// What the window would show: each report call of the core, kept.
struct WindowShows : budget::LinkBudgetReport {
  // The strings start empty and stay so unless the core makes the matching call, so an empty one
  // stands for a label never set. The checks compare it with an empty cell.
  std::string warning;
  // Holds as many texts as the core reported before it ended, so a failed run may leave fewer than
  // six.
  std::vector<std::string> rows;
  std::string colour;
  std::string verdict;
  std::string error;
  void Warn(std::string_view text) override { warning = text; }
  // The row index is dropped and the position in the vector takes its place. This holds as long as
  // the core reports its rows from the first on, without gaps.
  void RowLoss(std::size_t, std::string_view text) override { rows.emplace_back(text); }
  void SetVerdictColour(budget::VerdictColour c) override {
    // Any colour but Green is kept as red, and the test later maps green to yes and red to no.
    colour = c == budget::VerdictColour::Green ? "green" : "red";
  }
  void SetVerdictText(std::string_view text) override { verdict = text; }
  void Fail(std::string_view text) override { error = text; }
};

// One link: the texts given, the marks to read them under and the verdict expected. A null verdict
// would skip the check against a written-down text.
struct TextsCase {
  const char* tag;
  char mark;
  char delimiter;
  std::vector<std::pair<std::string, std::string>> columns;  // present columns; the rest are missing
  const char* verdict;  // as the window shows it; empty when the run fails
};
// GoogleTest prints the parameter of a failing case through this, so the tag appears instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TextsCase& c) { return os << c.tag; }

// The power span is 3 - (-28) = 31 and the losses are 40 * 0,25 + 10 * 0,05 + 4 * 0,5 = 12,5.
// After the margin of 3 an excess of 15,5 is left. With 0,35 per unit of trunk the losses are 16,5
// and the excess 11,5.
const std::vector<std::pair<std::string, std::string>> kLine40km = {
    {"tx_power", "3"},     {"rx_sensitivity", "-28"}, {"margin", "3"},          {"trunk_count", "40"},
    {"trunk_loss", "0,25"}, {"fusion_count", "10"},   {"fusion_loss", "0,05"},  {"connector_count", "4"},
    {"connector_loss", "0,5"}};

// Works on its own copy, so the shared base link stays as it is for the other cases. A column
// already present is changed in its place, which keeps the column order and never names a column
// twice.
std::vector<std::pair<std::string, std::string>> With(std::vector<std::pair<std::string, std::string>> columns,
                                                      const std::string& name, const std::string& text) {
  for (auto& column : columns)
    if (column.first == name) {
      column.second = text;
      return columns;
    }
  // Reached when no column has the name, so the new one goes last.
  columns.emplace_back(name, text);
  return columns;
}

// Changes the texts and leaves the names alone. It replaces every comma, whether or not the text
// is a number.
std::vector<std::pair<std::string, std::string>> WithStops(std::vector<std::pair<std::string, std::string>> columns) {
  for (auto& column : columns)
    for (char& c : column.second)
      if (c == ',') c = '.';
  return columns;
}

// Every column given, with full stops: the window's comma texts do not
// parse under a full stop.
std::vector<std::pair<std::string, std::string>> AllColumnsWithStops(
    std::vector<std::pair<std::string, std::string>> columns) {
  // Adds what the link leaves out, so that no field falls back to a start text with a comma.
  for (const ColumnField& column : kColumns) {
    bool present = false;
    for (const auto& given : columns) present = present || given.first == column.name;
    if (!present) columns.emplace_back(column.name, column.start_text);
  }
  // The change to full stops comes last so that it also reaches the start texts just added: 0,25
  // becomes 0.25.
  return WithStops(columns);
}

// clang-format off
const std::vector<TextsCase> kCases = {
    {"start_texts_all_missing",           ',', ';', {{"tx_power", "0"}},
     "Система не работоспособна! Не хватает: 3дБ"},
    {"counts_only_take_start_losses",     ',', ';',
     {{"trunk_count", "40"}, {"fusion_count", "10"}, {"connector_count", "4"}, {"mechanical_count", "2"},
      {"oadm_count", "2"}, {"xwdm_count", "1"}, {"xwdm_loss", "2,5"}},
     "Система не работоспособна! Не хватает: 21,4дБ"},
    {"line_40km_operable",                ',', ';', kLine40km,
     "Система работоспособна. Избыток: 15,5дБ"},
    {"line_40km_at_1310",                 ',', ';', With(kLine40km, "trunk_loss", "0,35"),
     "Система работоспособна. Избыток: 11,5дБ"},
    {"power_below_sensitivity_warns",     ',', ';', With(kLine40km, "tx_power", "-30"),
     "Система не работоспособна! Не хватает: 17,5дБ"},
    {"bad_connector_loss_after_two_rows", ',', ';', With(kLine40km, "connector_loss", "abc"), ""},
    {"empty_power_fails_at_once",         ',', ';', With(kLine40km, "tx_power", ""), ""},
    {"total_beyond_double_after_rows",    ',', ';', {{"trunk_count", "1E200"}, {"trunk_loss", "1E200"}}, ""},
    {"product_beyond_extended",           ',', ';', {{"trunk_count", "1E2500"}, {"trunk_loss", "1E2500"}}, ""},
    {"balance_beyond_double",             ',', ';', {{"tx_power", "1E309"}}, ""},
    {"total_rounded_to_double",           ',', ';',
     {{"rx_sensitivity", "-30"}, {"margin", "0"}, {"trunk_count", "119,8"}},
     "Система работоспособна. Избыток: 0,0500000000000007дБ"},
    {"balance_negative_zero_operable",    ',', ';', {{"margin", "1E-400"}},
     "Система работоспособна. Избыток: 0дБ"},
    {"negative_count",                    ',', ';',
     {{"tx_power", "3"}, {"rx_sensitivity", "-28"}, {"margin", "3"}, {"trunk_count", "-4"}},
     "Система работоспособна. Избыток: 29дБ"},
    {"blanks_around_number_accepted",     ',', ';', With(kLine40km, "tx_power", " 3 "),
     "Система работоспособна. Избыток: 15,5дБ"},
    {"tab_before_number_refused",         ',', ';', With(kLine40km, "tx_power", "\t3"), ""},
    {"full_stop_refused_under_comma",     ',', ';', With(kLine40km, "trunk_loss", "0.25"), ""},
    {"comma_delimiter_quoted_numbers",    ',', ',', kLine40km,
     "Система работоспособна. Избыток: 15,5дБ"},
    {"long_result_in_scientific_form",    ',', ';', {{"trunk_count", "18446744073709551616"}, {"trunk_loss", "1"}},
     "Система не работоспособна! Не хватает: 1,84467440737096E19дБ"},
    {"stop_start_texts_refused",          '.', ',', {{"tx_power", "0"}}, ""},
    {"stop_line_40km",                    '.', ',', AllColumnsWithStops(kLine40km),
     "Система работоспособна. Избыток: 15.5дБ"},
    {"stop_comma_text_refused",           '.', ',', With(AllColumnsWithStops(kLine40km), "trunk_loss", "0,25"), ""},
    {"stop_warning_and_shortfall",        '.', ';', AllColumnsWithStops(With(kLine40km, "tx_power", "-30")),
     "Система не работоспособна! Не хватает: 17.5дБ"},
};
// clang-format on

class BatchTexts : public testing::TestWithParam<TextsCase> {};

// Runs the same texts twice, once straight through the core and once as a CSV row through the
// batch, then compares cell by cell. The core's answer is the expected one, and the written
// verdict guards against both being wrong.
TEST_P(BatchTexts, RowShowsWhatTheWindowShows) {
  const TextsCase& c = GetParam();

  // The core's own run over the texts the window's fields would hold.
  budget::FieldTexts texts;
  // Every field gets its start text first and the case's columns then overwrite theirs, so a
  // missing column keeps its start text.
  for (const ColumnField& column : kColumns) budget::TextOf(texts, column.field) = column.start_text;
  for (const auto& [name, text] : c.columns)
    for (const ColumnField& column : kColumns)
      if (name == column.name) budget::TextOf(texts, column.field) = text;
  // The mark is no argument of RunLinkBudget, so it has to be adopted before the run.
  budget::AdoptDecimalSeparator(std::string(1, c.mark));
  WindowShows window;
  budget::RunLinkBudget(texts, window);
  // Put back so that the case's mark does not carry over. The batch run below is told its mark
  // through the options.
  budget::AdoptDecimalSeparator(".");

  // The same link as one row of a file, beside a column of the user's own.
  std::string input = "link";
  // Holds quotes and a semicolon, so this cell also checks that the user's text survives quoting
  // on the way in and out.
  std::string row = Quoted("span \"A\"; west");
  for (const auto& [name, text] : c.columns) {
    // Header and row grow in the same loop, so they have the same number of fields in the same
    // order.
    input += c.delimiter + name;
    // Where the comma is both mark and delimiter, a text such as 0,25 must be quoted or it would
    // split into two cells.
    row += c.delimiter + Quoted(text);
  }
  input += "\n" + row + "\n";
  batch::Options options;
  options.decimal_mark = c.mark;
  options.delimiter = c.delimiter;
  const auto run = RunOn(input, options);
  const auto cells = CsvCells(run.output, c.delimiter);
  // One header and one row. The checks below index row 1, so the test ends here if it is not
  // there.
  ASSERT_EQ(cells.size(), 2u) << run.output << run.diagnostics;

  EXPECT_EQ(Cell(cells, 1, "link"), "span \"A\"; west");
  // Rows the core never reported must be empty cells: after a failure that leaves two rows, k = 2
  // to 5 expect an empty text.
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_EQ(Cell(cells, 1, kRowResults[k]), k < window.rows.size() ? window.rows[k] : "") << kRowResults[k];
  EXPECT_EQ(Cell(cells, 1, "verdict"), window.verdict);
  EXPECT_EQ(Cell(cells, 1, "warning"), window.warning);
  EXPECT_EQ(Cell(cells, 1, "error"), window.error);
  // Without a verdict there is no answer, so the cell is to be empty and not "no".
  const std::string operable = window.verdict.empty() ? "" : window.colour == "green" ? "yes" : "no";
  EXPECT_EQ(Cell(cells, 1, "operable"), operable);
  if (!window.verdict.empty()) {
    const std::string prefix(window.colour == "green" ? budget::kOperablePrefix : budget::kShortPrefix);
    // The cell holds the bare number. Put between the prefix for its colour and the unit, it must
    // give the window's whole verdict, so 15,5 is checked together with its wording.
    EXPECT_EQ(prefix + Cell(cells, 1, "left_or_missing") + std::string(budget::kDecibelSuffix), window.verdict);
  } else {
    EXPECT_EQ(Cell(cells, 1, "left_or_missing"), "");
  }
  // A link that falls short is still computed. The status changes for an error text, not for a red
  // verdict.
  EXPECT_EQ(run.status, window.error.empty() ? batch::kAllComputed : batch::kLinksFailed);

  // The texts the window shows for these fields, written down, so that the
  // core and the batch cannot agree on a wrong answer.
  if (c.verdict != nullptr) {
    // For the case that gives counts and start losses, the sum is 10 + 0,5 + 2 + 1 + 2,4 + 2,5 =
    // 18,4, and with the margin of 3 the shortfall is 21,4.
    EXPECT_EQ(Cell(cells, 1, "verdict"), c.verdict);
    // Checks both ways: a verdict goes with an empty error, and an empty verdict needs an error
    // text.
    EXPECT_EQ(Cell(cells, 1, "error").empty(), *c.verdict != '\0');
  }
}

// The tag becomes part of the test's name, so tags must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Links, BatchTexts, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TextsCase>& info) { return std::string(info.param.tag); });

// The rows a failure leaves, as the window leaves its labels: those shown
// before it keep their texts, the later ones stay empty.
TEST(BatchTexts, FailureKeepsTheRowsShownBeforeIt) {
  // No delimiter is set, so the semicolon has to be found from the header, and the output is then
  // read with it.
  batch::Options options;
  options.decimal_mark = ',';
  const auto run = RunOn(
      "trunk_count;fusion_count;connector_loss\n"
      "40;10;abc\n",
      options);
  const auto cells = CsvCells(run.output, ';');
  ASSERT_EQ(cells.size(), 2u);
  // The loss columns are missing, so their start texts apply: 40 * 0,25 = 10 here and 10 * 0,05 =
  // 0,5 in the next row.
  EXPECT_EQ(Cell(cells, 1, "trunk_result"), "10");
  EXPECT_EQ(Cell(cells, 1, "fusion_result"), "0,5");
  // The bad loss fails the link even though the missing connector count stands at 0.
  EXPECT_EQ(Cell(cells, 1, "connector_result"), "");
  EXPECT_EQ(Cell(cells, 1, "verdict"), "");
  EXPECT_EQ(Cell(cells, 1, "error"), "Проверьте правильность введенных данных");
  EXPECT_EQ(run.status, batch::kLinksFailed);
}

// Many links through several workers in small chunks: the rows come out in
// input order and each is its own link's, as with one thread.
TEST(BatchTexts, WorkersKeepInputOrder) {
  // Each row has its own id and its own trunk count, so a row that is swapped, lost or doubled
  // changes the output.
  std::string input = "id;tx_power;trunk_count\n";
  for (int i = 0; i < 5000; ++i)
    input += std::to_string(i) + ";" + std::to_string(i % 7) + ";" + std::to_string(i) + ",5\n";
  batch::Options options;
  options.decimal_mark = ',';
  // 5000 is no multiple of 37, so the last chunk is a short one of 5 rows.
  options.chunk_rows = 37;
  options.jobs = 1;
  const auto single = RunOn(input, options);
  options.jobs = 3;
  const auto threaded = RunOn(input, options);
  // Comparing the whole output covers the order of every row. The rows picked below are also held
  // against the core, in case both runs are wrong alike.
  EXPECT_EQ(threaded.output, single.output);
  const auto cells = CsvCells(threaded.output, ';');
  ASSERT_EQ(cells.size(), 5001u);
  // The first row, the last of the first chunk, the first of the second, one from the middle and
  // the very last.
  for (int i : {0, 36, 37, 1234, 4999}) {
    // The added 1 steps over the header row.
    EXPECT_EQ(Cell(cells, static_cast<std::size_t>(i) + 1, "id"), std::to_string(i));
    // Row 1's loss: the count times 0,25.
    budget::AdoptDecimalSeparator(",");
    budget::FieldTexts texts;
    for (const ColumnField& column : kColumns) budget::TextOf(texts, column.field) = column.start_text;
    // These two texts must be built just as the input rows above build them.
    budget::TextOf(texts, Field::Edit1) = std::to_string(i % 7);
    budget::TextOf(texts, Field::Edit3) = std::to_string(i) + ",5";
    WindowShows window;
    budget::RunLinkBudget(texts, window);
    // Restored in each pass, so that no later test starts with the comma.
    budget::AdoptDecimalSeparator(".");
    // at() throws if the core reported no row, so the test fails instead of reading past the end.
    EXPECT_EQ(Cell(cells, static_cast<std::size_t>(i) + 1, "trunk_result"), window.rows.at(0));
    EXPECT_EQ(Cell(cells, static_cast<std::size_t>(i) + 1, "verdict"), window.verdict);
  }
}

}  // namespace

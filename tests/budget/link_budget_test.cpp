/*
 * Runs the link budget on sets of field texts and compares the complete sequence of report calls
 * with the expected one, so order matters as much as wording. A case starts from the window's
 * starting texts, replaces a few of them, and hands them to the run with a recorder that turns
 * each call into one line. The decimal mark is state shared outside the texts, so each test sets
 * it before the run reads them. The later tests use the recorder's hooks to disturb a run from
 * inside a report call, by changing the mark, throwing or raising floating-point flags, and the
 * last one changes the processor's precision around a run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "budget/decimal_mark.h"
#include "budget/extended.h"
#include "budget/link_budget.h"
#include "test_support.h"

namespace budget {
namespace {

// The fields as the window shows them at start.
FieldTexts StartTexts() {
  FieldTexts t;
  for (Field f : {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4, Field::Edit5, Field::Edit6,
                  Field::Edit7, Field::Edit12, Field::Edit13}) {
    TextOf(t, f) = "0";
  }
  // The losses per unit. Edit3 is multiplied by Edit8, Edit4 by Edit9, Edit5 by Edit10, Edit6 by
  // Edit11 and Edit13 by Edit14, giving rows 1 to 5; row 6 is Edit7 times Edit12. With the zeros
  // set above, every row loss is 0 until a case changes a quantity.
  TextOf(t, Field::Edit8) = "0,25";
  TextOf(t, Field::Edit9) = "0,05";
  TextOf(t, Field::Edit10) = "0,5";
  TextOf(t, Field::Edit11) = "0,5";
  TextOf(t, Field::Edit14) = "1,2";
  TextOf(t, Field::Edit16) = "3";
  return t;
}

// Writes down every report call, in order, as one line each.
class Recorder : public LinkBudgetReport {
 public:
  std::vector<std::string> calls;
  // Optional hooks, run inside the matching report call to imitate what a window might do at that
  // moment. An empty one is skipped.
  std::function<void()> on_warn;
  std::function<void()> on_row;

  void Warn(std::string_view text) override {
    // The line is stored before the hook runs, so a hook that throws still leaves its call on
    // record.
    calls.push_back("warn: " + std::string(text));
    if (on_warn) on_warn();
  }
  void RowLoss(std::size_t row, std::string_view text) override {
    // Rows arrive counted from 0 and are recorded from 1, to match the numbers given to Row().
    calls.push_back("row " + std::to_string(row + 1) + ": " + std::string(text));
    if (on_row) on_row();
  }
  void SetVerdictColour(VerdictColour colour) override {
    calls.push_back(colour == VerdictColour::Green ? "green" : "red");
  }
  void SetVerdictText(std::string_view text) override { calls.push_back("verdict: " + std::string(text)); }
  void Fail(std::string_view text) override { calls.push_back("fail: " + std::string(text)); }
};

const std::string kWarn = "warn: " + std::string(kWarningText);
const std::string kFail = "fail: " + std::string(kErrorText);
std::string Row(int k, const char* text) { return "row " + std::to_string(k) + ": " + text; }
std::string Operable(const char* number) {
  return "verdict: " + std::string(kOperablePrefix) + number + std::string(kDecibelSuffix);
}
// The number is the size of the shortfall without its sign: a balance of -3 is expected as "3".
std::string Short(const char* number) {
  return "verdict: " + std::string(kShortPrefix) + number + std::string(kDecibelSuffix);
}

std::vector<std::string> ZeroRows() {
  std::vector<std::string> rows;
  for (int k = 1; k <= 6; ++k) rows.push_back(Row(k, "0"));
  return rows;
}
// Takes the first list by value, so appending never alters a shared constant such as
// kSecondRowLosses.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct BudgetCase {
  const char* tag;
  std::vector<std::pair<Field, std::string>> fields;  // changes from the texts at start
  std::vector<std::string> calls;
};

// Lets GoogleTest name a failing case by its tag instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BudgetCase& c) { return os << c.tag; }

class LinkBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(LinkBudget, ReportsRowsBoxesAndVerdictInOrder) {
  ScopedDecimalMark comma(",");
  FieldTexts texts = StartTexts();
  // Changes are applied in list order, so when a field appears twice the later text wins.
  for (const auto& [field, text] : GetParam().fields) TextOf(texts, field) = text;
  Recorder report;
  RunLinkBudget(texts, report);
  EXPECT_EQ(report.calls, GetParam().calls);
  // Holds for the failing cases too: a run that overflowed must not leave its failure flags raised
  // for whatever computes next.
  EXPECT_EQ(FpFlags() & kFpFailureFlags, 0u);
}

using F = Field;
// Row losses are 40 x 0,25 = 10, 10 x 0,05 = 0,5 and 4 x 0,5 = 2, together 12,5. The power budget
// is 3 - (-28) = 31, so the balance after the margin of 3 is 31 - 12,5 - 3 = 15,5.
const std::vector<std::pair<Field, std::string>> kSecondRow = {
    {F::Edit1, "3"}, {F::Edit2, "-28"}, {F::Edit16, "3"}, {F::Edit3, "40"}, {F::Edit4, "10"}, {F::Edit5, "4"}};
// Puts the changes after the base texts, which lets them override a field already in kSecondRow.
// With Edit1 at -30 the balance becomes -2 - 12,5 - 3 = -17,5.
std::vector<std::pair<Field, std::string>> SecondRowWith(std::vector<std::pair<Field, std::string>> more) {
  auto all = kSecondRow;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}
const std::vector<std::string> kSecondRowLosses = {Row(1, "10"), Row(2, "0,5"), Row(3, "2"),
                                                   Row(4, "0"),  Row(5, "0"),   Row(6, "0")};
// Extended values just above 2^64 are 2 apart and doubles 4096 apart. Adding 2049 ties and goes to
// 2^64 + 2048 in extended, which ties again and goes to 2^64 as a double, so the balance is 0. A
// single rounding to double would give 2^64 + 4096 and a shortfall.
const std::string k2To64 = "18446744073709551616";

// The cases pin where rounding and failure happen. 1E16 + 1 needs 54 bits, so a power budget held
// as a double would lose the 1. The total is a double: 30 less the double nearest 29,95 shows
// 0,0500000000000007. A margin of 1E-400 leaves a balance that rounds to -0 as a double, which
// still counts as operable. A row loss of 1E400 fits extended and is shown, but the total
// overflows after all six rows are written; 1E5000 does not fit, so its own row is never written.
INSTANTIATE_TEST_SUITE_P(
    CommaMark, LinkBudget,
    testing::Values(
        BudgetCase{"as_at_start", {}, Then(ZeroRows(), {"red", Short("3")})},
        BudgetCase{"typical_line", kSecondRow, Then(kSecondRowLosses, {"green", Operable("15,5")})},
        BudgetCase{"typical_line_at_1310",
                   SecondRowWith({{F::Edit8, "0,35"}}),
                   {Row(1, "14"), Row(2, "0,5"), Row(3, "2"), Row(4, "0"), Row(5, "0"), Row(6, "0"), "green",
                    Operable("11,5")}},
        BudgetCase{"power_below_sensitivity_warns_first",
                   SecondRowWith({{F::Edit1, "-30"}}),
                   Then(Then({kWarn}, kSecondRowLosses), {"red", Short("17,5")})},
        BudgetCase{"negative_margin_short_of_the_gap",
                   {{F::Edit1, "-30"}, {F::Edit2, "-28"}, {F::Edit16, "-1"}},
                   Then(Then({kWarn}, ZeroRows()), {"red", Short("1")})},
        BudgetCase{"equal_power_and_sensitivity_do_not_warn",
                   {{F::Edit1, "-28"}, {F::Edit2, "-28"}, {F::Edit16, "0"}},
                   Then(ZeroRows(), {"green", Operable("0")})},
        BudgetCase{"balance_exactly_zero_is_operable",
                   {{F::Edit1, "3"}, {F::Edit2, "0"}, {F::Edit16, "3"}},
                   Then(ZeroRows(), {"green", Operable("0")})},
        BudgetCase{"balance_rounding_to_negative_zero_is_operable",
                   {{F::Edit16, "1E-400"}},
                   Then(ZeroRows(), {"green", Operable("0")})},
        BudgetCase{"total_is_held_as_a_double",
                   {{F::Edit2, "-30"}, {F::Edit16, "0"}, {F::Edit3, "119,8"}},
                   {Row(1, "29,95"), Row(2, "0"), Row(3, "0"), Row(4, "0"), Row(5, "0"), Row(6, "0"), "green",
                    Operable("0,0500000000000007")}},
        BudgetCase{"power_budget_is_held_in_extended",
                   {{F::Edit1, "1E16"}, {F::Edit2, "-1"}, {F::Edit16, "1E16"}},
                   Then(ZeroRows(), {"green", Operable("1")})},
        BudgetCase{"row_loss_enters_the_sum_unrounded",
                   {{F::Edit1, "1E16"}, {F::Edit16, "0"}, {F::Edit3, "1"}, {F::Edit8, "1"},
                    {F::Edit4, "10000000000000001"}, {F::Edit9, "1"}},
                   {Row(1, "1"), Row(2, "1E16"), Row(3, "0"), Row(4, "0"), Row(5, "0"), Row(6, "0"), "red",
                    Short("2")}},
        BudgetCase{"each_addition_rounds_twice",
                   {{F::Edit1, k2To64}, {F::Edit16, "0"}, {F::Edit3, k2To64}, {F::Edit8, "1"},
                    {F::Edit4, "2049"}, {F::Edit9, "1"}},
                   {Row(1, "1,84467440737096E19"), Row(2, "2049"), Row(3, "0"), Row(4, "0"), Row(5, "0"),
                    Row(6, "0"), "green", Operable("0")}},
        BudgetCase{"negative_length_gains_power",
                   {{F::Edit1, "3"}, {F::Edit2, "-28"}, {F::Edit3, "-4"}},
                   {Row(1, "-1"), Row(2, "0"), Row(3, "0"), Row(4, "0"), Row(5, "0"), Row(6, "0"), "green",
                    Operable("29")}},
        BudgetCase{"every_row_in_screen_order",
                   {{F::Edit1, "10"}, {F::Edit16, "0"}, {F::Edit3, "1"}, {F::Edit4, "2"}, {F::Edit5, "3"},
                    {F::Edit6, "4"}, {F::Edit13, "5"}, {F::Edit7, "6"}, {F::Edit12, "2,5"}},
                   {Row(1, "0,25"), Row(2, "0,1"), Row(3, "1,5"), Row(4, "2"), Row(5, "6"), Row(6, "15"), "red",
                    Short("14,85")}},
        BudgetCase{"refused_text_keeps_the_rows_written_before_it",
                   SecondRowWith({{F::Edit10, "abc"}}),
                   {Row(1, "10"), Row(2, "0,5"), kFail}},
        BudgetCase{"empty_power", {{F::Edit1, ""}}, {kFail}},
        BudgetCase{"empty_margin_fails_after_every_row", {{F::Edit16, ""}}, Then(ZeroRows(), {kFail})},
        BudgetCase{"warning_then_error",
                   {{F::Edit1, "-1"}, {F::Edit5, "x"}},
                   {kWarn, Row(1, "0"), Row(2, "0"), kFail}},
        BudgetCase{"total_beyond_the_double_range",
                   {{F::Edit3, "1E200"}, {F::Edit8, "1E200"}},
                   Then({Row(1, "1E400")}, {Row(2, "0"), Row(3, "0"), Row(4, "0"), Row(5, "0"), Row(6, "0"), kFail})},
        BudgetCase{"total_overflows_at_the_second_addition",
                   {{F::Edit3, "1E308"}, {F::Edit8, "1"}, {F::Edit4, "1E308"}, {F::Edit9, "1"}},
                   {Row(1, "1E308"), Row(2, "1E308"), Row(3, "0"), Row(4, "0"), Row(5, "0"), Row(6, "0"), kFail}},
        BudgetCase{"row_loss_beyond_the_extended_range",
                   {{F::Edit3, "1E2500"}, {F::Edit8, "1E2500"}},
                   {kFail}},
        BudgetCase{"third_row_loss_beyond_the_extended_range",
                   {{F::Edit5, "1E2500"}, {F::Edit10, "1E2500"}},
                   {Row(1, "0"), Row(2, "0"), kFail}},
        BudgetCase{"balance_beyond_the_double_range", {{F::Edit1, "1E309"}}, Then(ZeroRows(), {kFail})},
        BudgetCase{"power_budget_beyond_the_extended_range",
                   {{F::Edit1, "1E4932"}, {F::Edit2, "-1E4932"}},
                   Then(ZeroRows(), {kFail})},
        BudgetCase{"reserve_beyond_the_extended_range",
                   {{F::Edit1, "1E4932"}, {F::Edit16, "-1E4932"}},
                   Then(ZeroRows(), {kFail})},
        BudgetCase{"subnormal_row_loss_shows_zero",
                   {{F::Edit3, "1E-2470"}, {F::Edit8, "1E-2470"}},
                   Then(ZeroRows(), {"red", Short("3")})}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST(LinkBudgetMark, CommaTextsAreRefusedUnderAFullStopMark) {
  ScopedDecimalMark full_stop(".");
  Recorder report;
  // The powers read as "0" under either mark; the first text with a comma is Edit8, needed for row
  // 1, so the error comes before any row.
  RunLinkBudget(StartTexts(), report);
  EXPECT_EQ(report.calls, std::vector<std::string>{kFail});
}

TEST(LinkBudgetMark, FullStopTextsUnderAFullStopMark) {
  ScopedDecimalMark full_stop(".");
  FieldTexts texts = StartTexts();
  // These texts contain no mark, so only the five starting texts with a comma need rewriting
  // below.
  for (const auto& [field, text] : kSecondRow) TextOf(texts, field) = text;
  TextOf(texts, Field::Edit8) = "0.25";
  TextOf(texts, Field::Edit9) = "0.05";
  TextOf(texts, Field::Edit10) = "0.5";
  TextOf(texts, Field::Edit11) = "0.5";
  TextOf(texts, Field::Edit14) = "1.2";
  Recorder report;
  RunLinkBudget(texts, report);
  EXPECT_EQ(report.calls, (std::vector<std::string>{Row(1, "10"), Row(2, "0.5"), Row(3, "2"), Row(4, "0"),
                                                     Row(5, "0"), Row(6, "0"), "green", Operable("15.5")}));
}

// The mark can change while the warning box is open: the readings after it
// use the new mark, so a power accepted at first is refused at its second
// reading.
TEST(LinkBudgetMark, AMarkChangedDuringTheWarningTakesEffectAtOnce) {
  ScopedDecimalMark comma(",");
  FieldTexts texts = StartTexts();
  // Texts without a mark read the same before and after the change, so all six rows succeed and
  // only the power "-30,5" can be refused. Its second reading comes after the rows, which is why
  // they precede the error.
  for (Field f : {Field::Edit8, Field::Edit9, Field::Edit10, Field::Edit11, Field::Edit14}) TextOf(texts, f) = "1";
  TextOf(texts, Field::Edit1) = "-30,5";
  TextOf(texts, Field::Edit2) = "-28";
  Recorder report;
  report.on_warn = [] { AdoptDecimalSeparator("."); };
  RunLinkBudget(texts, report);
  EXPECT_EQ(report.calls, Then(Then({kWarn}, ZeroRows()), {kFail}));
}

TEST(LinkBudgetFailures, AFailingReportCallEndsTheRunWithTheError) {
  ScopedDecimalMark comma(",");
  Recorder report;
  // The exception must not escape the run: it is reported through Fail, and no row follows the
  // warning.
  report.on_warn = [] { throw std::runtime_error("box could not open"); };
  FieldTexts texts = StartTexts();
  TextOf(texts, Field::Edit1) = "-1";
  RunLinkBudget(texts, report);
  EXPECT_EQ(report.calls, (std::vector<std::string>{kWarn, kFail}));
}

// The window's own code runs inside a press (the warning box's event loop,
// the labels' measuring); a flag it leaves raised is not a failure of ours.
TEST(LinkBudgetFailures, FlagsRaisedByTheReportFailNothing) {
  ScopedDecimalMark comma(",");
  const Extended largest = Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
  // Squaring the largest finite extended value raises the overflow flag, the same condition that
  // makes a row loss of 1E5000 fail. The hooks do this during the warning and after each row, so
  // the run has to tell flags raised by its own arithmetic from those raised inside a report call.
  const auto overflow_outside = [largest] { (void)(largest * largest); };
  FieldTexts texts = StartTexts();
  for (const auto& [field, text] : kSecondRow) TextOf(texts, field) = text;
  // Below the sensitivity of -28, so that the warning hook runs as well as the row hook.
  TextOf(texts, Field::Edit1) = "-30";
  Recorder report;
  report.on_warn = overflow_outside;
  report.on_row = overflow_outside;
  RunLinkBudget(texts, report);
  EXPECT_EQ(report.calls, Then(Then({kWarn}, kSecondRowLosses), {"red", Short("17,5")}));
}

// A failed press leaves nothing behind: the same texts give the same result
// before and after it.
TEST(LinkBudgetFailures, APressAfterAFailureGivesTheNormalResult) {
  ScopedDecimalMark comma(",");
  FieldTexts good = StartTexts();
  for (const auto& [field, text] : kSecondRow) TextOf(good, field) = text;
  Recorder before;
  RunLinkBudget(good, before);
  // Two different overflows: 1E309 + 1E4932 fits extended but the balance is beyond the double
  // range, while 1E4932 + 1E4932 is already beyond extended.
  for (const char* overflow : {"1E309", "1E4932"}) {
    FieldTexts bad = StartTexts();
    TextOf(bad, Field::Edit1) = overflow;
    TextOf(bad, Field::Edit2) = "-1E4932";
    Recorder failed;
    RunLinkBudget(bad, failed);
    // Without a real failure in between, comparing the two good runs would prove nothing.
    ASSERT_EQ(failed.calls.back(), kFail) << overflow;
    Recorder after;
    RunLinkBudget(good, after);
    EXPECT_EQ(after.calls, before.calls) << overflow;
  }
}

#if !defined(BUDGET_SOFT_EXTENDED)
// A press may run on a thread whose unit holds other settings: a Windows
// thread made by CreateThread starts with 53-bit precision (control word
// 0x027F), where the main thread has 64 bits. The press works under the
// standing settings all the same and gives the thread its own back. The row
// loss is one whose 15-digit text differs between the two precisions.
TEST(LinkBudgetSettings, APressOnAThreadWith53BitPrecisionGivesTheSameTexts) {
  ScopedDecimalMark comma(",");
  FieldTexts texts = StartTexts();
  TextOf(texts, Field::Edit3) = "1";
  // Rounded to 53 bits this becomes about 1 + 4,885E-15, far enough below the half step of the
  // fifteenth digit to change the text.
  TextOf(texts, Field::Edit8) = "1,0000000000000049955";
  Recorder standing;
  RunLinkBudget(texts, standing);
  // Pins the text under the standing settings first, so that the comparison below does not rest on
  // two equally wrong runs.
  ASSERT_EQ(standing.calls.front(), Row(1, "1,00000000000001"));

  // The control word belongs to the thread, so it is saved here and loaded again before the
  // checks; otherwise later tests would run with 53-bit precision.
  std::uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  const std::uint16_t thread_word = 0x027F;
  asm volatile("fldcw %0" : : "m"(thread_word));
  Recorder on_thread;
  RunLinkBudget(texts, on_thread);
  std::uint16_t after;
  // Read before the saved word is loaded back, since this is the value the run itself left behind.
  asm volatile("fnstcw %0" : "=m"(after));
  asm volatile("fldcw %0" : : "m"(saved));
  EXPECT_EQ(on_thread.calls, standing.calls);
  EXPECT_EQ(after, thread_word);
}
#endif

}  // namespace
}  // namespace budget

// The report page: self-contained, one chart per computed link, user texts
// escaped, and each chart stepping down as the link's figures do.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "batch/balance_histogram.h"
#include "batch/html_report.h"
#include "batch/report_page.h"
#include "batch/waterfall.h"
#include "batch_test_support.h"

namespace {

using batch_test::RunOn;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

const std::string kInput =
    "link;tx_power;rx_sensitivity;trunk_count;fusion_count;connector_count\n"
    "<b>west & east</b>;3;-28;40;10;4\n"      // operable, 15,5 left
    "north;-30;-28;40;10;4\n"                  // warning, 17,5 missing
    "south;x;-28;40;10;4\n"                    // fails
    "ragged\n";                                // malformed

class Report : public testing::Test {
 protected:
  void SetUp() override {
    batch::Options options;
    options.decimal_mark = ',';
    run_ = RunOn(kInput, options, true);
  }
  batch_test::RunResult run_;
};

TEST_F(Report, SelfContained) {
  const std::string& page = run_.report;
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("</html>\n"), std::string::npos);
  for (const char* outside : {"<script", "http:", "https:", "src=", "href=", "url(", "@import", "<link", "<iframe",
                              "<object", "<embed", "<img"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

TEST_F(Report, OneRowPerLinkAndOneChartPerVerdict) {
  const std::string& page = run_.report;
  EXPECT_EQ(Count(page, "<tr><td class=\"num line\">"), 4u);
  EXPECT_EQ(Count(page, "<svg "), 2u);  // the failed and the malformed rows have none
  EXPECT_NE(page.find("<td class=\"verdict ok\">Система работоспособна. Избыток: 15,5дБ</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"verdict short\">Система не работоспособна! Не хватает: 17,5дБ<div class=\"warn\">"
                      "Мощность передатчика не может быть ниже чувствительности приемника</div></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"verdict fail\">Проверьте правильность введенных данных</td>"), std::string::npos);
  // The page is Russian throughout, the malformed row's message too.
  EXPECT_NE(page.find("<td class=\"verdict fail\">строка 5: полей 1, а в заголовке 6</td>"), std::string::npos);
  EXPECT_NE(page.find("Линий: 4; работоспособны: 1; не работоспособны: 1; с ошибкой в данных: 1; не прочитаны: 1."),
            std::string::npos);
}

TEST_F(Report, UserTextsEscaped) {
  EXPECT_NE(run_.report.find("<td class=\"user\">&lt;b&gt;west &amp; east&lt;/b&gt;</td>"), std::string::npos);
  EXPECT_EQ(run_.report.find("<b>west"), std::string::npos);
}

TEST_F(Report, ChartsColouredAsTheirVerdicts) {
  const std::string& page = run_.report;
  const auto first = page.find("<svg ");
  const auto second = page.find("<svg ", first + 1);
  const std::string operable = page.substr(first, second - first);
  const std::string short_of = page.substr(second, page.find("</svg>", second) - second);
  EXPECT_NE(operable.find("fill=\"#008000\""), std::string::npos);
  EXPECT_EQ(operable.find("fill=\"#ff0000\""), std::string::npos);
  EXPECT_NE(short_of.find("fill=\"#ff0000\""), std::string::npos);
  EXPECT_EQ(short_of.find("fill=\"#008000\""), std::string::npos);
  // Each bar names its step with the text the table shows.
  EXPECT_NE(operable.find("<title>Длина магистрали: 10 дБ</title>"), std::string::npos);
  EXPECT_NE(operable.find("<title>Избыток: 15,5 дБ</title>"), std::string::npos);
}

// The chart's geometry: levels from the power down by each loss and the
// margin; the last bar spans from the sensitivity to the last level, up
// for a link with power left, down for one short of it.
batch::Waterfall Chart(double power, double sensitivity, bool operable) {
  batch::Waterfall chart;
  chart.power = power;
  chart.losses = {10, 0.5, 2, 0, 0, 0};
  chart.margin = 3;
  chart.sensitivity = sensitivity;
  chart.operable = operable;
  return chart;
}

struct Bar {
  double y;
  double height;
};
std::vector<Bar> Bars(const std::string& svg) {
  std::vector<Bar> bars;
  const std::regex rect(R"re(<rect x="[0-9.]+" y="([-0-9.]+)" width="[0-9.]+" height="([0-9.]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
    bars.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return bars;
}
double DashedLineY(const std::string& svg) {
  std::smatch m;
  const std::regex line(R"re(<line x1="[0-9.]+" x2="[0-9.]+" y1="([-0-9.]+)" y2="[-0-9.]+" stroke="#202020")re");
  EXPECT_TRUE(std::regex_search(svg, m, line));
  return std::stod(m[1]);
}

TEST(Waterfall, LevelsStepDownByEachLossAndTheMargin) {
  const auto levels = Chart(3, -28, true).Levels();
  const std::array<double, 8> expected = {3, -7, -7.5, -9.5, -9.5, -9.5, -9.5, -12.5};
  EXPECT_EQ(levels, expected);
}

TEST(Waterfall, LastBarRisesFromTheSensitivityWhenPowerIsLeft) {
  std::string svg;
  batch::AppendWaterfallSvg(Chart(3, -28, true), svg);
  const auto bars = Bars(svg);
  ASSERT_EQ(bars.size(), 9u);  // P, six rows, margin, balance
  const double s_y = DashedLineY(svg);
  EXPECT_NEAR(bars.back().y + bars.back().height, s_y, 0.11);  // bottom on the S line
  EXPECT_LT(bars.back().y, s_y);
  // 15,5 dB left against the trunk's 10 dB.
  EXPECT_NEAR(bars.back().height / bars[1].height, 1.55, 0.01);
  // Each loss bar starts where the one before it ended (y grows downwards).
  for (std::size_t k = 1; k <= 3; ++k) EXPECT_NEAR(bars[k].y, bars[k - 1].y + (k == 1 ? 0 : bars[k - 1].height), 0.11);
}

TEST(Waterfall, LastBarHangsBelowTheSensitivityWhenPowerIsShort) {
  std::string svg;
  batch::AppendWaterfallSvg(Chart(-30, -28, false), svg);
  const auto bars = Bars(svg);
  ASSERT_EQ(bars.size(), 9u);
  const double s_y = DashedLineY(svg);
  EXPECT_NEAR(bars.back().y, s_y, 0.11);  // top on the S line
  // 17,5 dB missing against the trunk's 10 dB.
  EXPECT_NEAR(bars.back().height / bars[1].height, 1.75, 0.01);
}

}  // namespace

// The report past its limit, and the pieces that keep its page readable.
namespace {

using batch::ReportPage;

// A link row whose balance falls as `i` grows within each hundred.
std::string LinkRow(int i) {
  return "L" + std::to_string(i) + ";" + std::to_string(3 - i % 100) + ";-28;40;10;4\n";
}

std::string Links(int count, const std::string& extra_rows = "") {
  std::string input = "link;tx_power;rx_sensitivity;trunk_count;fusion_count;connector_count\n" + extra_rows;
  for (int i = 0; i < count; ++i) input += LinkRow(i);
  return input;
}

std::string ReportOf(const std::string& input) {
  batch::Options options;
  options.decimal_mark = ',';
  options.jobs = 2;
  return RunOn(input, options, true).report;
}

TEST(ReportLimit, UpToTheLimitEveryRowInInputOrderAndNoSummary) {
  const std::string page = ReportOf(Links(static_cast<int>(ReportPage::kWholeLimit)));
  EXPECT_EQ(Count(page, "<tr><td class=\"num line\">"), ReportPage::kWholeLimit);
  EXPECT_EQ(page.find("class=\"notice\""), std::string::npos);
  EXPECT_EQ(page.find("class=\"summary\""), std::string::npos);
  EXPECT_LT(page.find(">L0<"), page.find(">L1<"));
}

TEST(ReportLimit, PastItAHistogramAndTheWorstRowsWorstFirst) {
  // An unread row and a failing link come first, then the links by balance.
  const std::string page =
      ReportOf(Links(static_cast<int>(ReportPage::kWholeLimit), "ragged\nfails;x;-28;40;10;4\n"));
  const auto notice = page.find("<p class=\"notice\">Строк в файле: 2\u00A0002 — больше");
  const auto summary = page.find("<svg class=\"summary\"");
  const auto table = page.find("<table>");
  ASSERT_NE(notice, std::string::npos);
  ASSERT_NE(summary, std::string::npos);
  EXPECT_LT(notice, summary);
  EXPECT_LT(summary, table);
  EXPECT_EQ(Count(page, "<tr><td class=\"num line\">"), ReportPage::kWorstShown + 2);
  EXPECT_NE(page.find("Линий: 2002; работоспособны:"), std::string::npos);
  // Rows 2 and 3 of the input, then the least balances: P = -96 dB, the
  // links numbered 99, 199 ... in input order.
  const auto unread = page.find("<tr><td class=\"num line\">2</td>");
  const auto failed = page.find("<tr><td class=\"num line\">3</td>");
  const auto worst = page.find(">L99<");
  const auto next = page.find(">L199<");
  ASSERT_NE(worst, std::string::npos);
  EXPECT_LT(unread, failed);
  EXPECT_LT(failed, worst);
  EXPECT_LT(worst, next);
  EXPECT_EQ(page.find(">L0<"), std::string::npos);  // the best link is left out
}

TEST(ReportLimit, PlentyOfFailingRowsLeaveRoomForTheWorstLinks) {
  std::string failing;
  for (int i = 0; i < 150; ++i) failing += "fails" + std::to_string(i) + ";x;-28;40;10;4\n";
  const std::string page = ReportOf(Links(static_cast<int>(ReportPage::kWholeLimit), failing));
  EXPECT_EQ(Count(page, "<tr><td class=\"num line\">"), ReportPage::kUncomputedShown + ReportPage::kWorstShown);
  EXPECT_NE(page.find(">fails99<"), std::string::npos);
  EXPECT_EQ(page.find(">fails100<"), std::string::npos);  // the first hundred only
  EXPECT_LT(page.find(">fails99<"), page.find(">L99<"));
}

// The workers drop the HTML of rows the page can no longer keep, while
// earlier rows are still being delivered; the page is the same however
// many of them there are.
TEST(ReportLimit, SamePageOnOneThreadAndOnFour) {
  std::string failing;
  for (int i = 0; i < 150; ++i) failing += "fails" + std::to_string(i) + ";x;-28;40;10;4\n";
  const std::string input = Links(6000, failing);
  const auto page_on = [&](unsigned jobs) {
    batch::Options options;
    options.decimal_mark = ',';
    options.jobs = jobs;
    std::string page = RunOn(input, options, true).report;
    const auto source = page.find("<p class=\"source\">");
    return page.erase(source, page.find("</p>", source) - source);  // the input's path differs
  };
  const std::string one = page_on(1);
  EXPECT_EQ(Count(one, "<tr><td class=\"num line\">"), ReportPage::kUncomputedShown + ReportPage::kWorstShown);
  EXPECT_EQ(page_on(4), one);
}

TEST(ReportLimit, PageSizeStaysFlatPastTheLimit) {
  const std::size_t at_limit = ReportOf(Links(static_cast<int>(ReportPage::kWholeLimit) + 1)).size();
  const std::size_t ten_times = ReportOf(Links(10 * static_cast<int>(ReportPage::kWholeLimit))).size();
  EXPECT_LT(static_cast<double>(ten_times), 1.05 * static_cast<double>(at_limit));
}

TEST(BalanceHistogram, EachBalanceInItsTenthOfADb) {
  batch::BalanceHistogram histogram;
  histogram.Add(2.3, true);  // 2,3 * 10 is 22,999... in a double
  histogram.Add(2.3, true);
  histogram.Add(-0.05, false);
  histogram.Add(-2000, false);  // beyond the reach
  std::string svg;
  histogram.AppendSvg(',', svg);
  EXPECT_NE(svg.find("<title>от 2,3 до 2,4 дБ: работоспособны 2, не работоспособны 0</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>от −0,1 до 0 дБ: работоспособны 0, не работоспособны 1</title>"), std::string::npos);
  EXPECT_NE(svg.find("с нехваткой больше 1000 дБ — 1;"), std::string::npos);
}

struct ProblemCase {
  const char* problem;
  const char* russian;
};
class RussianRowProblem : public testing::TestWithParam<ProblemCase> {};

TEST_P(RussianRowProblem, SaysItInRussian) {
  EXPECT_EQ(batch::RussianRowProblem(7, GetParam().problem), GetParam().russian);
}

INSTANTIATE_TEST_SUITE_P(
    ReaderTexts, RussianRowProblem,
    testing::Values(ProblemCase{"1 field where the header has 6", "строка 7: полей 1, а в заголовке 6"},
                    ProblemCase{"12 fields where the header has 6", "строка 7: полей 12, а в заголовке 6"},
                    ProblemCase{"text after a closing quote", "строка 7: текст после закрывающей кавычки"},
                    ProblemCase{"a quoted field begun here runs to line 12, where text follows a closing quote; "
                                "lines 7 to 12 are not computed, and reading goes on at line 13",
                                "строка 7: поле в кавычках, начатое здесь, доходит до строки 12, где после "
                                "закрывающей кавычки идёт текст; строки 7–12 не рассчитаны, чтение продолжено со "
                                "строки 13"},
                    ProblemCase{"inside the quoted field begun on line 3; not computed",
                                "строка 7: внутри поля в кавычках, начатого в строке 3; не рассчитана"},
                    // The numbers are read back whole: a text that only begins like a known one is not it.
                    ProblemCase{"inside the quoted field begun on line 3; not computed, really",
                                "строка 7: строка не прочитана"},
                    ProblemCase{"column a: b: bytes that are not valid CP1251",
                                "строка 7: столбец a: b: байты, недопустимые в кодировке CP1251"},
                    ProblemCase{"something new", "строка 7: строка не прочитана"}));

struct CellCase {
  std::string text;
  bool cut;
};
class UserCell : public testing::TestWithParam<CellCase> {};

TEST_P(UserCell, LongTextsCutWithTheWholeTextOnHover) {
  std::string cell;
  batch::AppendUserCell("<td class=\"user\"", GetParam().text, "</td>", cell);
  if (GetParam().cut) {
    EXPECT_EQ(cell.rfind("<td class=\"user\" title=\"" + GetParam().text + "\">", 0), 0u) << cell;
    EXPECT_NE(cell.find("…</td>"), std::string::npos);
  } else {
    EXPECT_EQ(cell, "<td class=\"user\">" + GetParam().text + "</td>");
  }
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// 160 characters are shown whole, Cyrillic ones (two bytes each) too.
INSTANTIATE_TEST_SUITE_P(Lengths, UserCell,
                         testing::Values(CellCase{Repeat("a", 160), false}, CellCase{Repeat("a", 161), true},
                                         CellCase{Repeat("ж", 160), false}, CellCase{Repeat("ж", 161), true}));

// The P and S labels of the left axis: level with their marks while they
// are a line apart, pushed apart when nearer, kept inside the chart.
class AxisLabels : public testing::TestWithParam<std::pair<double, double>> {};

TEST_P(AxisLabels, NeverOverlap) {
  const auto [power_y, sensitivity_y] = GetParam();
  const batch::AxisLabels placed = batch::PlaceAxisLabels(power_y, sensitivity_y);
  EXPECT_GE(std::abs(placed.power_y - placed.sensitivity_y), 12 - 1e-9);
  for (double y : {placed.power_y, placed.sensitivity_y}) {
    EXPECT_GE(y, 6);
    EXPECT_LE(y, 128);
  }
  if (std::abs(power_y - sensitivity_y) >= 12) {
    EXPECT_EQ(placed.power_y, power_y);
    EXPECT_EQ(placed.sensitivity_y, sensitivity_y);
  } else {
    EXPECT_EQ(placed.power_y < placed.sensitivity_y, power_y <= sensitivity_y);  // the order kept
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AxisLabels,
                         testing::Values(std::pair{20.0, 18.0},    // P just below S, at the top
                                         std::pair{18.0, 18.0},    // level
                                         std::pair{17.5, 18.0},    // P just above S
                                         std::pair{121.0, 122.0},  // both at the bottom
                                         std::pair{30.0, 60.0}));  // far apart

}  // namespace

// The report page: self-contained, one chart per computed link, user texts
// escaped, and each chart stepping down as the link's figures do.
#include <gtest/gtest.h>

#include <regex>
#include <string>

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
  EXPECT_NE(page.find("<td class=\"ok\">Система работоспособна. Избыток: 15,5дБ</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"short\">Система не работоспособна! Не хватает: 17,5дБ<div class=\"warn\">"
                      "Мощность передатчика не может быть ниже чувствительности приемника</div></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"fail\">Проверьте правильность введенных данных</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"fail\">line 5: 1 field where the header has 6</td>"), std::string::npos);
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

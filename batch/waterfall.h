// The waterfall chart of one link: the transmitter power, each row's loss
// and the margin stepping down, against the receiver sensitivity.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "batch/link_result.h"
#include "budget/link_budget.h"

namespace batch {

// The chart's values, in dBm and dB, with the texts they came from.
struct Waterfall {
  double power = 0;                                 // P
  std::array<double, budget::kRowCount> losses{};   // L1 to L6
  double margin = 0;                                // M
  double sensitivity = 0;                           // S
  std::string_view power_text;
  std::array<std::string_view, budget::kRowCount> loss_texts{};
  std::string_view margin_text;
  std::string_view sensitivity_text;
  std::string_view left_or_missing_text;
  bool operable = false;

  // The level after each step: P, then after each row, then after the margin.
  std::array<double, budget::kRowCount + 2> Levels() const;
};

// Takes the chart's values from a computed link: P, S and M from their field
// texts and each loss from the text the core wrote for its row, so the chart
// draws what the table shows. False for a link without a verdict, or one
// whose values do not all fit a double.
bool MakeWaterfall(const budget::FieldTexts& texts, const LinkResult& result, Waterfall& chart);

// The balance of a link with a verdict, in dB: the dB left over, positive,
// or missing, negative, read from the core's own text; an infinity of its
// sign when that text does not fit a double.
double Balance(const LinkResult& result);

// Where the P and S labels of the left axis go: the middles of their lines,
// in the chart's pixels, given the levels they mark. Each stays at its level
// unless the two would be closer than a line, when both move apart
// around their midpoint (P above when the levels are equal); the pair is
// kept inside the chart's frame.
struct AxisLabels {
  double power_y;
  double sensitivity_y;
};
AxisLabels PlaceAxisLabels(double power_y, double sensitivity_y);

// Appends the chart as an inline SVG element, coloured as the verdict, and
// gives its width in pixels: 392 but for long P, S or balance texts.
double AppendWaterfallSvg(const Waterfall& chart, std::string& out);

// Appends text with &, <, > and quotes escaped, for HTML and SVG alike.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace batch

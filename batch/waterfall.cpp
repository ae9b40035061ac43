#include "batch/waterfall.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "batch/columns.h"
#include "budget/decimal_text.h"
#include "budget/errors.h"
#include "budget/extended.h"
#include "budget/verdict_colour.h"

namespace batch {
namespace {

// The chart's frame, in SVG user units (pixels at 100 %).
constexpr double kWidth = 392;  // at the least: the plot, then room for a balance of 10 characters
constexpr double kHeight = 150;
constexpr double kPlotLeft = 44;  // at the least; wider for long P and S labels
constexpr double kPlotTop = 14;
constexpr double kPlotBottom = 122;
constexpr double kColumn = 31;
constexpr double kBar = 21;

// The labels' font is 10 px sans-serif. No character of the texts drawn
// (digits, marks, signs, the Latin and Cyrillic letters of the names and
// units) advances more than 6.4 px in DejaVu Sans or Liberation Sans at
// that size, and a line box is under 12 px: a label's box is estimated
// from its characters with these, never smaller than it is drawn.
constexpr double kCharWidth = 6.4;
constexpr double kLineHeight = 12;
// A P or S label longer than this is cut, with the whole text on hover.
constexpr std::size_t kMaxLabelChars = 16;

constexpr std::string_view kGreen = budget::kVerdictGreenCss;  // the verdict label's colours
constexpr std::string_view kRed = budget::kVerdictRedCss;
constexpr std::string_view kPowerColour = "#808080";
constexpr std::string_view kPowerLabelColour = "#606060";  // darker than its bar, to be read on white
constexpr std::string_view kInk = "#202020";

// Step names under the columns: the power, the six rows, the margin, and
// what reaches the receiver.
constexpr std::array<std::string_view, budget::kRowCount + 3> kStepNames = {
    "P", "1", "2", "3", "4", "5", "6", "M", "итог"};

// Reads a text the way the core does; false when it is refused or its value
// does not fit a double.
bool ReadValue(std::string_view text, double& value) {
  budget::FpSettingsScope settings;
  try {
    const budget::Extended read = budget::ParseDecimalText(text);
    value = read.ToDouble();
  } catch (const budget::EConvertError&) {
    return false;
  }
  return std::isfinite(value);
}

// Coordinates are for drawing only: tenths, with a full stop whatever the
// decimal mark. They lie within the chart's frame, so an integer count of
// tenths holds them (std::to_chars with a precision costs ten times more).
void AppendNumber(double v, std::string& out) {
  long long tenths = std::llround(v * 10);
  if (tenths < 0) {
    out.push_back('-');
    tenths = -tenths;
  }
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, tenths / 10).ptr;
  out.append(buffer, end);
  if (tenths % 10 != 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + tenths % 10));
  }
}

struct Scale {
  double lo;
  double hi;
  double Y(double level) const { return kPlotBottom - (level - lo) / (hi - lo) * (kPlotBottom - kPlotTop); }
};

void Rect(double x, double y_from, double y_to, std::string_view fill, double opacity, std::string_view title,
          std::string& out) {
  double top = std::min(y_from, y_to);
  double height = std::abs(y_to - y_from);
  if (height < 1) {  // a step of nothing still shows as a line
    top -= (1 - height) / 2;
    height = 1;
  }
  out.append("<rect x=\"");
  AppendNumber(x, out);
  out.append("\" y=\"");
  AppendNumber(top, out);
  out.append("\" width=\"");
  AppendNumber(kBar, out);
  out.append("\" height=\"");
  AppendNumber(height, out);
  out.append("\" fill=\"");
  out.append(fill);
  if (opacity < 1) {
    out.append("\" fill-opacity=\"");
    AppendNumber(opacity, out);
  }
  out.append("\"><title>");
  out.append(title);
  out.append("</title></rect>");
}

void Text(double x, double y, std::string_view anchor, std::string_view fill, std::string_view text,
          std::string& out, std::string_view title = {}) {
  out.append("<text x=\"");
  AppendNumber(x, out);
  out.append("\" y=\"");
  AppendNumber(y, out);
  out.append("\" text-anchor=\"");
  out.append(anchor);
  out.append("\" fill=\"");
  out.append(fill);
  out.append("\">");
  if (!title.empty()) {
    out.append("<title>");
    out.append(title);
    out.append("</title>");
  }
  AppendEscaped(text, out);
  out.append("</text>");
}

// Characters, not bytes, of a UTF-8 text.
std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// A label of the left axis: its name, a space and the field's text, cut to
// kMaxLabelChars characters with an ellipsis.
std::string AxisLabel(std::string_view name, std::string_view value) {
  std::string label = std::string(name) + " " + std::string(value);
  if (CharCount(label) <= kMaxLabelChars) return label;
  std::size_t chars = 0;
  std::size_t cut = 0;
  while (cut < label.size()) {
    if ((static_cast<unsigned char>(label[cut]) & 0xC0) != 0x80 && ++chars == kMaxLabelChars) break;
    ++cut;
  }
  label.resize(cut);
  label.append("…");
  return label;
}

std::string Title(std::string_view name, std::string_view value, std::string_view unit) {
  std::string title;
  AppendEscaped(name, title);
  title.append(": ");
  AppendEscaped(value, title);
  title.append(" ");
  title.append(unit);
  return title;
}

}  // namespace

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      case '\'': out.append("&#39;"); break;
      default: out.push_back(c);
    }
  }
}

std::array<double, budget::kRowCount + 2> Waterfall::Levels() const {
  std::array<double, budget::kRowCount + 2> levels{};
  levels[0] = power;
  for (std::size_t k = 0; k < losses.size(); ++k) levels[k + 1] = levels[k] - losses[k];
  levels[losses.size() + 1] = levels[losses.size()] - margin;
  return levels;
}

double Balance(const LinkResult& result) {
  const double sign = result.Operable() ? 1 : -1;
  double value = 0;
  if (!ReadValue(result.LeftOrMissing(), value)) return sign * std::numeric_limits<double>::infinity();
  return sign * value;
}

bool MakeWaterfall(const budget::FieldTexts& texts, const LinkResult& result, Waterfall& chart) {
  if (!result.has_verdict || result.rows_shown != budget::kRowCount) return false;
  chart.power_text = budget::TextOf(texts, budget::Field::Edit1);
  chart.sensitivity_text = budget::TextOf(texts, budget::Field::Edit2);
  chart.margin_text = budget::TextOf(texts, budget::Field::Edit16);
  if (!ReadValue(chart.power_text, chart.power) || !ReadValue(chart.sensitivity_text, chart.sensitivity) ||
      !ReadValue(chart.margin_text, chart.margin))
    return false;
  for (std::size_t k = 0; k < budget::kRowCount; ++k) {
    chart.loss_texts[k] = result.row_texts[k];
    if (!ReadValue(chart.loss_texts[k], chart.losses[k])) return false;
  }
  chart.left_or_missing_text = result.LeftOrMissing();
  chart.operable = result.Operable();
  for (double level : chart.Levels())
    if (!std::isfinite(level)) return false;
  return true;
}

AxisLabels PlaceAxisLabels(double power_y, double sensitivity_y) {
  AxisLabels labels{power_y, sensitivity_y};
  // P on top when the two are level: the power is drawn first, from above.
  const bool power_above = power_y <= sensitivity_y;
  double& upper = power_above ? labels.power_y : labels.sensitivity_y;
  double& lower = power_above ? labels.sensitivity_y : labels.power_y;
  if (lower - upper < kLineHeight) {
    const double middle = (upper + lower) / 2;
    upper = middle - kLineHeight / 2;
    lower = middle + kLineHeight / 2;
  }
  // Both stay inside the frame: the plot's top and bottom lie within it by
  // more than half a line, so shifting the pair back keeps them apart.
  if (upper < kLineHeight / 2) {
    lower += kLineHeight / 2 - upper;
    upper = kLineHeight / 2;
  }
  if (lower > kPlotBottom + kLineHeight / 2) {
    upper -= lower - (kPlotBottom + kLineHeight / 2);
    lower = kPlotBottom + kLineHeight / 2;
  }
  return labels;
}

double AppendWaterfallSvg(const Waterfall& chart, std::string& out) {
  const auto levels = chart.Levels();
  double lo = std::min(*std::min_element(levels.begin(), levels.end()), chart.sensitivity);
  double hi = std::max(*std::max_element(levels.begin(), levels.end()), chart.sensitivity);
  if (!(hi - lo > 0) || !std::isfinite(hi - lo)) {
    lo -= 1;
    hi += 1;
  }
  const double pad = (hi - lo) * 0.08;
  const Scale scale{lo - pad, hi + pad};
  const std::string_view verdict_colour = chart.operable ? kGreen : kRed;

  // P and S are named on the left axis, right-aligned at its edge, level
  // with what they mark and pushed apart where they would meet; the axis is
  // as wide as the longer of the two needs.
  const std::string power_label = AxisLabel("P", chart.power_text);
  const std::string sensitivity_label = AxisLabel("S", chart.sensitivity_text);
  const double plot_left =
      std::max(kPlotLeft, 8 + kCharWidth * static_cast<double>(std::max(CharCount(power_label),
                                                                       CharCount(sensitivity_label))));
  const double shift = plot_left - kPlotLeft;
  const auto x_of = [plot_left](std::size_t column) { return plot_left + kColumn * static_cast<double>(column) + 4; };
  const std::size_t final_column = levels.size();
  const std::string balance_label =
      std::string(chart.operable ? "+" : "−") + std::string(chart.left_or_missing_text) + " дБ";
  const double balance_x = x_of(final_column) + kBar + 5;
  const double width =
      std::max(kWidth + shift, balance_x + kCharWidth * static_cast<double>(CharCount(balance_label)) + 2);

  out.append("<svg width=\"");
  AppendNumber(width, out);
  out.append("\" height=\"");
  AppendNumber(kHeight, out);
  out.append("\" viewBox=\"0 0 ");
  AppendNumber(width, out);
  out.append(" ");
  AppendNumber(kHeight, out);
  out.append("\" font-family=\"sans-serif\" font-size=\"10\" role=\"img\">");

  // The transmitter power, standing from the bottom of the plot.
  Rect(x_of(0), kPlotBottom, scale.Y(levels[0]), kPowerColour, 1,
       Title("Мощность передатчика", chart.power_text, "дБм"), out);
  // Each row's loss and the margin, hanging from the level before it.
  for (std::size_t k = 0; k < budget::kRowCount; ++k)
    Rect(x_of(k + 1), scale.Y(levels[k]), scale.Y(levels[k + 1]), verdict_colour, 0.75,
         Title(kRowCaptions[k], chart.loss_texts[k], "дБ"), out);
  Rect(x_of(budget::kRowCount + 1), scale.Y(levels[budget::kRowCount]), scale.Y(levels[budget::kRowCount + 1]),
       verdict_colour, 0.4, Title("Запас мощности", chart.margin_text, "дБ"), out);
  // What is left over or missing at the receiver: from its sensitivity to
  // the last level.
  Rect(x_of(final_column), scale.Y(chart.sensitivity), scale.Y(levels.back()), verdict_colour, 1,
       Title(chart.operable ? "Избыток" : "Не хватает", chart.left_or_missing_text, "дБ"), out);

  // Thin steps joining each bar to the next.
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const double y = scale.Y(levels[k]);
    out.append("<line x1=\"");
    AppendNumber(x_of(k) + kBar, out);
    out.append("\" x2=\"");
    AppendNumber(x_of(k + 1), out);
    out.append("\" y1=\"");
    AppendNumber(y, out);
    out.append("\" y2=\"");
    AppendNumber(y, out);
    out.append("\" stroke=\"#a0a0a0\" stroke-width=\"1\"/>");
  }

  // The receiver sensitivity across the plot.
  const double s_y = scale.Y(chart.sensitivity);
  const std::string sensitivity_title = Title("Чувствительность приемника", chart.sensitivity_text, "дБм");
  out.append("<line x1=\"");
  AppendNumber(plot_left, out);
  out.append("\" x2=\"");
  AppendNumber(x_of(final_column) + kBar + 2, out);
  out.append("\" y1=\"");
  AppendNumber(s_y, out);
  out.append("\" y2=\"");
  AppendNumber(s_y, out);
  out.append("\" stroke=\"");
  out.append(kInk);
  out.append("\" stroke-width=\"1\" stroke-dasharray=\"4 3\"><title>");
  out.append(sensitivity_title);
  out.append("</title></line>");
  // The baseline sits 3.5 px below a label's middle, which centres the
  // digits on their level.
  const AxisLabels placed = PlaceAxisLabels(scale.Y(levels[0]), s_y);
  Text(plot_left - 4, placed.sensitivity_y + 3.5, "end", kInk, sensitivity_label, out, sensitivity_title);
  Text(plot_left - 4, placed.power_y + 3.5, "end", kPowerLabelColour, power_label, out,
       Title("Мощность передатчика", chart.power_text, "дБм"));

  // Step names below, and the balance beside the last bar.
  for (std::size_t column = 0; column < kStepNames.size(); ++column)
    Text(x_of(column) + kBar / 2, kPlotBottom + 14, "middle", kInk, kStepNames[column], out);
  const double balance_middle = (scale.Y(levels.back()) + s_y) / 2;
  Text(balance_x, balance_middle + 3.5, "start", verdict_colour, balance_label, out);
  out.append("</svg>");
  return width;
}

}  // namespace batch

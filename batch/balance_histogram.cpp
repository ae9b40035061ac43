/*
 * Counts link balances in bins of a tenth of a dB and turns the counts into an inline SVG
 * histogram, with a paragraph for the balances out of range. Add raises counters and widens the
 * used span from first_ to last_. AppendSvg leaves those counters as they are: it picks a bar
 * width from the span, merges bins into bars, scales them to the tallest, and appends the markup
 * to the caller's string. Bins are numbered from -kReachDb, but bars and their edges in whole
 * steps from 0 dB, with FloorDiv converting between the two.
 */
#include "batch/balance_histogram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "batch/waterfall.h"
#include "budget/verdict_colour.h"

namespace batch {
namespace {

// The drawing, in SVG user units (pixels at 100 %).
constexpr double kWidth = 960;
constexpr double kHeight = 250;
constexpr double kLeft = 64;
constexpr double kRight = 944;
constexpr double kTop = 14;
// The plot is 880 wide and 186 high; the 50 units left under it hold the axis numbers and the
// caption.
constexpr double kBottom = 200;
constexpr int kMostBars = 60;
constexpr int kMostXLabels = 12;

constexpr std::string_view kGreen = budget::kVerdictGreenCss;
constexpr std::string_view kRed = budget::kVerdictRedCss;
constexpr std::string_view kInk = "#202020";

// Bar widths in tenths of a dB: 1, 2, 5 times a power of ten.
constexpr std::array<int, 13> kSteps = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};

// Floor division for a negative numerator too.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A coordinate in tenths of a pixel, with a full stop.
std::string Coordinate(double v) {
  long long tenths = std::llround(v * 10);
  std::string text = tenths < 0 ? "-" : "";
  // The sign is already in the text, because the whole part alone would lose it: -0.4 gives -4
  // tenths, whose whole part is 0.
  tenths = std::llabs(tenths);
  text += std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

// Tenths of a dB as the page writes numbers: the run's decimal mark and a
// true minus sign.
std::string Decibels(int tenths, char decimal_mark) {
  std::string text = tenths < 0 ? "−" : "";
  const int magnitude = std::abs(tenths);
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    text.push_back(decimal_mark);
    text += std::to_string(magnitude % 10);
  }
  return text;
}

// `fill` goes into the attribute unescaped, so it must be a plain colour value.
void AppendRect(double x, double y, double width, double height, std::string_view fill, std::string& out) {
  out.append("<rect x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" width=\"" + Coordinate(width) +
             "\" height=\"" + Coordinate(height) + "\" fill=\"");
  out.append(fill);
  out.append("\"/>");
}

void AppendText(double x, double y, std::string_view anchor, std::string_view text, std::string& out) {
  out.append("<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"");
  out.append(anchor);
  out.append("\" fill=\"");
  out.append(kInk);
  out.append("\">");
  AppendEscaped(text, out);
  out.append("</text>");
}

}  // namespace

std::string GroupedCount(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the digits left are a multiple of three: 1234567 is split before
    // the 2 and the 5. Testing i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text.append("\u00A0");
    text.push_back(digits[i]);
  }
  return text;
}

BalanceHistogram::BalanceHistogram() : operable_(kBins), short_(kBins) {}

void BalanceHistogram::Add(double balance, bool operable) {
  ++links_;
  // The texts have at most 15 digits: a nudge far below their last digit
  // keeps a tenth that the product rounds down (2,3 * 10 = 22,999...) in
  // its own bin.
  const double tenths = std::floor(balance * 10 + 1e-6);
  if (!(tenths >= -kReachDb * 10)) {  // NaN counts here too, though the core writes none
    ++below_;
    return;
  }
  // The reach is half open: exactly -1000 dB falls in bin 0, while exactly 1000 dB is counted
  // here, as is positive infinity.
  if (tenths >= kReachDb * 10) {
    ++above_;
    return;
  }
  // Both range tests must come first: they leave -10000 to 9999, so the cast is defined and the
  // bin lies within the vectors. For -3.25 dB the floor is -33 and the bin 9967.
  const int bin = static_cast<int>(tenths) + kReachDb * 10;
  ++(operable ? operable_ : short_)[static_cast<std::size_t>(bin)];
  first_ = std::min(first_, bin);
  last_ = std::max(last_, bin);
}

void BalanceHistogram::AppendSvg(char decimal_mark, std::string& out) const {
  if (links_ == 0) return;
  // The span is still empty when every link lay beyond the reach; then only the closing paragraph
  // is written.
  if (last_ >= first_) {
    // The bars: the narrowest round width that keeps them few enough.
    const int low = first_ - kReachDb * 10;  // tenths of a dB
    // One past the last used tenth, hence the high - 1 below.
    const int high = last_ - kReachDb * 10 + 1;
    int step = kSteps.back();
    for (int candidate : kSteps) {
      // Bars start at multiples of the step, not at the lowest balance, so the count depends on
      // where the span lies. For tenths -37 to 124, step 1 needs 162 bars, step 2 needs 82 and
      // step 5 needs 33, so 5 is taken. Even the full reach fits at step 500, with 40 bars.
      if (FloorDiv(high - 1, candidate) - FloorDiv(low, candidate) + 1 <= kMostBars) {
        step = candidate;
        break;
      }
    }
    const int bar_low = FloorDiv(low, step);
    const int bars = FloorDiv(high - 1, step) - bar_low + 1;
    std::vector<std::uint64_t> green(static_cast<std::size_t>(bars)), red(static_cast<std::size_t>(bars));
    for (int bin = first_; bin <= last_; ++bin) {
      // Floored the same way as bar_low, so the index runs from 0 to bars - 1. Plain division
      // would round towards zero and put the tenths on both sides of 0 dB in one bar.
      const auto bar = static_cast<std::size_t>(FloorDiv(bin - kReachDb * 10, step) - bar_low);
      green[bar] += operable_[static_cast<std::size_t>(bin)];
      red[bar] += short_[static_cast<std::size_t>(bin)];
    }
    // Red and green are stacked, so their sum sets the scale; starting at 1 keeps the divisor in
    // height_of above zero.
    std::uint64_t tallest = 1;
    for (std::size_t i = 0; i < green.size(); ++i) tallest = std::max(tallest, green[i] + red[i]);

    const double bar_width = (kRight - kLeft) / bars;
    // With 33 bars from -8, a bar is 26.67 wide and edge 0 lies at 277.3.
    const auto x_of = [&](int edge) { return kLeft + bar_width * (edge - bar_low); };  // edge in steps
    const auto height_of = [&](std::uint64_t count) {
      return (kBottom - kTop) * static_cast<double>(count) / static_cast<double>(tallest);
    };

    out.append("<svg class=\"summary\" width=\"" + Coordinate(kWidth) + "\" height=\"" + Coordinate(kHeight) +
               "\" viewBox=\"0 0 " + Coordinate(kWidth) + " " + Coordinate(kHeight) +
               "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\"><title>Распределение баланса мощности "
               "всех линий</title>");
    // The count axis: its top and bottom, and a line at the top count.
    out.append("<line x1=\"" + Coordinate(kLeft) + "\" x2=\"" + Coordinate(kRight) + "\" y1=\"" + Coordinate(kTop) +
               "\" y2=\"" + Coordinate(kTop) + "\" stroke=\"#e0e0e0\"/>");
    // The y of SVG text is its baseline; the 4 added brings the digits roughly level with the
    // line.
    AppendText(kLeft - 6, kTop + 4, "end", GroupedCount(tallest), out);
    AppendText(kLeft - 6, kBottom + 4, "end", "0", out);
    AppendText(kLeft - 6, kTop + (kBottom - kTop) / 2 + 4, "end", "линий", out);

    for (int i = 0; i < bars; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (green[index] + red[index] == 0) continue;
      // Half a unit off each side leaves a gap of one between neighbouring bars.
      const double x = x_of(bar_low + i) + 0.5;
      const double width = std::max(bar_width - 1, 0.5);
      const double red_height = height_of(red[index]);
      const double green_height = height_of(green[index]);
      out.append("<g><title>");
      std::string title = "от " + Decibels((bar_low + i) * step, decimal_mark) + " до " +
                          Decibels((bar_low + i + 1) * step, decimal_mark) + " дБ: работоспособны " +
                          GroupedCount(green[index]) + ", не работоспособны " + GroupedCount(red[index]);
      AppendEscaped(title, out);
      out.append("</title>");
      if (red[index] > 0) AppendRect(x, kBottom - red_height, width, red_height, kRed, out);
      // SVG's y grows downwards, so the green part starts above the red by subtracting both
      // heights from the base line.
      if (green[index] > 0)
        AppendRect(x, kBottom - red_height - green_height, width, green_height, kGreen, out);
      out.append("</g>");
    }

    // The balance axis: a base line, round values under it, and the line
    // of zero, where power left over turns into power missing.
    out.append("<line x1=\"" + Coordinate(kLeft) + "\" x2=\"" + Coordinate(kRight) + "\" y1=\"" +
               Coordinate(kBottom) + "\" y2=\"" + Coordinate(kBottom) + "\" stroke=\"");
    out.append(kInk);
    out.append("\"/>");
    // Rounded up, so that labels thin out as bars increase: 33 bars get one at every third edge.
    const int label_every = (bars + kMostXLabels - 1) / kMostXLabels;
    for (int edge = bar_low; edge <= bar_low + bars; ++edge) {
      // Multiples are counted from 0 dB rather than from the first bar, so zero is labelled
      // whenever it is in view. Edges -8 to 25 give -6, -3, 0 and so on up to 24.
      if (edge % label_every != 0) continue;
      const double x = x_of(edge);
      out.append("<line x1=\"" + Coordinate(x) + "\" x2=\"" + Coordinate(x) + "\" y1=\"" + Coordinate(kBottom) +
                 "\" y2=\"" + Coordinate(kBottom + 4) + "\" stroke=\"");
      out.append(kInk);
      out.append("\"/>");
      AppendText(x, kBottom + 16, "middle", Decibels(edge * step, decimal_mark), out);
    }
    // Zero may lie outside the drawn span, for example when every balance is well above it;
    // x_of(0) would then fall off the plot.
    if (bar_low <= 0 && 0 <= bar_low + bars) {
      const double x = x_of(0);
      out.append("<line x1=\"" + Coordinate(x) + "\" x2=\"" + Coordinate(x) + "\" y1=\"" + Coordinate(kTop) +
                 "\" y2=\"" + Coordinate(kBottom) + "\" stroke=\"");
      out.append(kInk);
      out.append("\" stroke-dasharray=\"4 3\"/>");
    }
    AppendText((kLeft + kRight) / 2, kBottom + 36, "middle",
               "баланс мощности, дБ: избыток справа от нуля, нехватка слева; ширина столбца " +
                   Decibels(step, decimal_mark) + " дБ",
               out);
    out.append("</svg>\n");
  }
  // Kept outside the chart's branch so that these links are reported even when no bar could be
  // drawn.
  if (below_ + above_ > 0) {
    out.append("<p>Вне графика: с нехваткой больше " + std::to_string(kReachDb) + " дБ — " + GroupedCount(below_) +
               "; с избытком от " + std::to_string(kReachDb) + " дБ и больше — " + GroupedCount(above_) + ".</p>\n");
  }
}

}  // namespace batch

#include "batch/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "batch/columns.h"
#include "batch/waterfall.h"
#include "budget/verdict_colour.h"

namespace batch {
namespace {

// User columns are at most 16em wide; their texts wrap between words, and
// inside a word only where it is longer than the column (a long word then
// asks no more room than the column's least). A table wider than the
// window scrolls sideways in a box of its own, so the page's heading and
// counts stay put. On a wide window (1,500 px and more) the verdict and
// the chart columns stick to that box's right edge (HtmlReport::Head), so
// that however many columns the user brings they stay in sight while the
// rest scrolls beneath. On a narrower one a stuck pair would lie over the
// six loss columns of even a one-column file (1,280 px: OADM and xWDM
// hidden, and nothing to show they are there), so there nothing sticks and
// every cell can be scrolled into view uncovered.
constexpr std::string_view kPageStart = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tessavo: бюджет мощности линий</title>
<style>
body { font: 13px/1.35 "DejaVu Sans", Arial, sans-serif; margin: 16px; color: #000; background: #fff; }
h1 { font-size: 18px; margin: 0 0 4px; }
h2 { font-size: 15px; margin: 16px 0 4px; }
p { margin: 0 0 8px; max-width: 75em; }
p.source { color: #404040; }
p.notice { border-left: 4px solid #a05a00; padding: 4px 8px; background: #fff8e8; }
p.legend { color: #404040; }
table { border-collapse: collapse; display: block; width: max-content; max-width: 100%; overflow-x: auto; }
th, td { border: 1px solid #c8c8c8; padding: 3px 6px; vertical-align: middle; }
th { background: #f0f0f0; font-weight: normal; text-align: left; font-size: 12px; }
td.num { text-align: right; white-space: nowrap; }
td.line { color: #606060; }
th.user, td.user { min-width: 6em; max-width: 16em; overflow-wrap: anywhere; }
th.chart, td.chart, th.verdict, td.verdict { background: #fff; box-shadow: inset 1px 0 #c8c8c8; }
@media (min-width: 1500px) { th.chart, td.chart, th.verdict, td.verdict { position: sticky; } }
th.chart, td.chart { right: 0; box-sizing: content-box; }
th.chart, th.verdict { background: #f0f0f0; }
)";

// The rest of the style, after the verdict's colours (HtmlReport::Head).
constexpr std::string_view kPageStyleRest = R"(td.verdict { min-width: 15em; }
.warn { color: #a05a00; font-size: 11px; }
svg { display: block; }
)";

// The end of the head; the chart column's width goes before it.
constexpr std::string_view kHeadEnd = R"(</style>
</head>
<body>
<h1>Бюджет мощности линий</h1>
)";

// The chart cells' padding and border, beyond their content's width.
constexpr double kChartCellExtra = 2 * 6 + 1;

// Past this many characters a user's text is cut in its cell.
constexpr std::size_t kShownChars = 160;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The problem texts of a malformed row that the reader and the run write,
// each in Russian. A text not known here keeps only the fact that the row
// was not read, so that no English reaches the page.
std::string RussianProblem(std::string_view problem) {
  if (problem == "text after a closing quote") return "текст после закрывающей кавычки";
  // The lines of a record a quote carried over lines, as the reader names
  // them; the numbers are read back and must leave nothing over.
  unsigned long long a = 0, b = 0, c = 0, d = 0;
  int used = -1;
  const std::string text(problem);
  if (std::sscanf(text.c_str(),
                  "a quoted field begun here runs to line %llu, where text follows a closing quote; lines %llu to "
                  "%llu are not computed, and reading goes on at line %llu%n",
                  &a, &b, &c, &d, &used) == 4 &&
      used == static_cast<int>(text.size()))
    return "поле в кавычках, начатое здесь, доходит до строки " + std::to_string(a) +
           ", где после закрывающей кавычки идёт текст; строки " + std::to_string(b) + "–" + std::to_string(c) +
           " не рассчитаны, чтение продолжено со строки " + std::to_string(d);
  used = -1;
  if (std::sscanf(text.c_str(), "a quoted field begun here is never closed; lines %llu to %llu are not computed%n", &a,
                  &b, &used) == 2 &&
      used == static_cast<int>(text.size()))
    return "поле в кавычках, начатое здесь, не закрыто; строки " + std::to_string(a) + "–" + std::to_string(b) +
           " не рассчитаны";
  if (problem == "a quoted field begun here is never closed") return "поле в кавычках, начатое здесь, не закрыто";
  used = -1;
  if (std::sscanf(text.c_str(), "inside the quoted field begun on line %llu; not computed%n", &a, &used) == 1 &&
      used == static_cast<int>(text.size()))
    return "внутри поля в кавычках, начатого в строке " + std::to_string(a) + "; не рассчитана";
  // "N field(s) where the header has M"
  constexpr std::string_view kHeaderHas = " where the header has ";
  if (const auto at = problem.find(kHeaderHas); at != std::string_view::npos) {
    const std::string_view count = problem.substr(0, problem.find(' '));
    const std::string_view header = problem.substr(at + kHeaderHas.size());
    const auto all_digits = [](std::string_view text) {
      if (text.empty()) return false;
      for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      return true;
    };
    if (all_digits(count) && all_digits(header))
      return "полей " + std::string(count) + ", а в заголовке " + std::string(header);
  }
  // "column NAME: bytes that are not valid ENCODING"
  constexpr std::string_view kNotValid = ": bytes that are not valid ";
  if (const auto at = problem.rfind(kNotValid); problem.starts_with("column ") && at != std::string_view::npos)
    return "столбец " + std::string(problem.substr(7, at - 7)) + ": байты, недопустимые в кодировке " +
           std::string(problem.substr(at + kNotValid.size()));
  return "строка не прочитана";
}

}  // namespace

std::string RussianRowProblem(std::uint64_t line, std::string_view problem) {
  return "строка " + std::to_string(line) + ": " + RussianProblem(problem);
}

void AppendUserCell(std::string_view cell, std::string_view text, std::string_view end, std::string& out) {
  std::size_t chars = 0;
  std::size_t cut = 0;
  for (; cut < text.size(); ++cut) {
    if (IsContinuationByte(text[cut])) continue;
    if (chars == kShownChars) break;
    ++chars;
  }
  out.append(cell);
  if (cut < text.size()) {
    out.append(" title=\"");
    AppendEscaped(text, out);
    out.append("\">");
    AppendEscaped(text.substr(0, cut), out);
    out.append("…");
  } else {
    out.append(">");
    AppendEscaped(text, out);
  }
  out.append(end);
}

void HtmlReport::Head(double chart_width, std::string& out) const {
  out.append(kPageStart);
  out.append(".ok { color: ").append(budget::kVerdictGreenCss).append("; }\n");
  out.append(".short, .fail { color: ").append(budget::kVerdictRedCss).append("; }\n");
  out.append(kPageStyleRest);
  // The chart column as wide as its widest chart, and the verdict column
  // stuck just left of it.
  const int width = static_cast<int>(std::ceil(std::max(chart_width, 100.0)));
  out.append("th.chart, td.chart { width: " + std::to_string(width) + "px; }\n");
  out.append("th.verdict, td.verdict { right: " + std::to_string(width + static_cast<int>(kChartCellExtra)) +
             "px; }\n");
  out.append(kHeadEnd);
  out.append("<p class=\"source\">Источник: ");
  AppendEscaped(source_name_, out);
  out.append("</p>\n");
}

void HtmlReport::Counts(const Tally& tally, std::string& out) {
  out.append("<p class=\"counts\">Линий: ");
  out.append(std::to_string(tally.rows));
  out.append("; работоспособны: ");
  out.append(std::to_string(tally.operable));
  out.append("; не работоспособны: ");
  out.append(std::to_string(tally.rows - tally.operable - tally.failed - tally.malformed));
  out.append("; с ошибкой в данных: ");
  out.append(std::to_string(tally.failed));
  out.append("; не прочитаны: ");
  out.append(std::to_string(tally.malformed));
  out.append(".</p>\n");
}

void HtmlReport::Legend(std::string& out) {
  out.append(
      "<p class=\"legend\">На графиках: P — мощность передатчика; 1–6 — потери в строках расчета, по порядку "
      "столбцов таблицы; M — запас мощности; S — чувствительность приемника (пунктир); итог — избыток мощности "
      "над S (зеленым) или ее нехватка (красным). Числа в таблице — в дБ; подсказка над столбцом графика "
      "называет его значение.</p>\n");
}

void HtmlReport::TableStart(std::string& out) const {
  out.append("<table>\n<thead><tr><th>Строка</th>");
  for (const std::string& name : layout_.user_names) AppendUserCell("<th class=\"user\"", name, "</th>", out);
  for (std::string_view caption : kRowCaptions) {
    out.append("<th>");
    out.append(caption);
    out.append(", дБ</th>");
  }
  out.append("<th class=\"verdict\">Итог</th><th class=\"chart\">График</th></tr></thead>\n<tbody>\n");
}

void HtmlReport::TableEnd(std::string& out) { out.append("</tbody>\n</table>\n"); }

void HtmlReport::PageEnd(std::string& out) { out.append("</body>\n</html>\n"); }

void HtmlReport::Row(const OutputRow& row, const budget::FieldTexts& texts, ReportPart& part) const {
  std::string& out = part.html;
  ReportRowMark mark;
  const LinkResult* r = row.result;
  if (r != nullptr && r->has_verdict) {
    mark.standing = RowStanding::Verdict;
    mark.operable = r->Operable();
    mark.balance = Balance(*r);
  } else {
    mark.standing = r == nullptr ? RowStanding::Unread : RowStanding::Failed;
  }
  // A later row never displaces a kept one of the same balance, so a row
  // at the bound is dropped too; no row is dropped while the bound is NaN,
  // an infinite balance included.
  if (mark.standing == RowStanding::Verdict ? mark.balance >= keep_below_.load(std::memory_order_relaxed)
                                            : !keep_uncomputed_.load(std::memory_order_relaxed)) {
    mark.end = out.size();
    part.rows.push_back(mark);
    return;
  }
  out.append("<tr><td class=\"num line\">");
  out.append(std::to_string(row.entry->line));
  out.append("</td>");
  for (std::size_t i = 0; i < layout_.user_names.size(); ++i)
    AppendUserCell("<td class=\"user\"", row.UserField(layout_, i), "</td>", out);
  for (std::size_t k = 0; k < budget::kRowCount; ++k) {
    out.append("<td class=\"num\">");
    if (r != nullptr && k < r->rows_shown) AppendEscaped(r->row_texts[k], out);
    out.append("</td>");
  }
  if (r == nullptr) {
    out.append("<td class=\"verdict fail\">");
    AppendEscaped(RussianRowProblem(row.entry->line, row.entry->problem), out);
    out.append("</td><td class=\"chart\"></td></tr>\n");
  } else {
    out.append(r->has_verdict ? (r->Operable() ? "<td class=\"verdict ok\">" : "<td class=\"verdict short\">")
                              : "<td class=\"verdict fail\">");
    AppendEscaped(r->has_verdict ? r->verdict : r->error, out);
    if (!r->warning.empty()) {
      out.append("<div class=\"warn\">");
      AppendEscaped(r->warning, out);
      out.append("</div>");
    }
    out.append("</td><td class=\"chart\">");
    Waterfall chart;
    if (MakeWaterfall(texts, *r, chart)) mark.chart_width = AppendWaterfallSvg(chart, out);
    out.append("</td></tr>\n");
  }
  mark.end = out.size();
  part.rows.push_back(mark);
}

}  // namespace batch

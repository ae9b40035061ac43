#include "batch/html_report.h"

#include "batch/columns.h"
#include "batch/waterfall.h"

namespace batch {
namespace {

constexpr std::string_view kPageStart = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tessavo: бюджет мощности линий</title>
<style>
body { font: 13px/1.35 "DejaVu Sans", Arial, sans-serif; margin: 16px; color: #000; background: #fff; }
h1 { font-size: 18px; margin: 0 0 4px; }
p.source { margin: 0 0 12px; color: #404040; }
table { border-collapse: collapse; }
th, td { border: 1px solid #c8c8c8; padding: 3px 6px; vertical-align: middle; }
th { background: #f0f0f0; font-weight: normal; text-align: left; }
td.num { text-align: right; white-space: nowrap; }
td.line { color: #606060; }
td.user { white-space: nowrap; }
.ok { color: #008000; }
.short, .fail { color: #ff0000; }
td.ok, td.short, td.fail { min-width: 17em; }
.warn { color: #a05a00; font-size: 11px; }
svg { display: block; }
</style>
</head>
<body>
<h1>Бюджет мощности линий</h1>
)";

}  // namespace

void HtmlReport::Start(std::string& out) const {
  out.append(kPageStart);
  out.append("<p class=\"source\">Источник: ");
  AppendEscaped(source_name_, out);
  out.append("</p>\n<table>\n<thead><tr><th>Строка</th>");
  for (const std::string& name : layout_.user_names) {
    out.append("<th>");
    AppendEscaped(name, out);
    out.append("</th>");
  }
  for (std::string_view caption : kRowCaptions) {
    out.append("<th>");
    out.append(caption);
    out.append(", дБ</th>");
  }
  out.append("<th>Итог</th><th>График</th></tr></thead>\n<tbody>\n");
}

void HtmlReport::Row(const OutputRow& row, const budget::FieldTexts& texts, std::string& out) const {
  out.append("<tr><td class=\"num line\">");
  out.append(std::to_string(row.entry->line));
  out.append("</td>");
  for (std::size_t i = 0; i < layout_.user_names.size(); ++i) {
    out.append("<td class=\"user\">");
    AppendEscaped(row.UserField(layout_, i), out);
    out.append("</td>");
  }
  const LinkResult* r = row.result;
  for (std::size_t k = 0; k < budget::kRowCount; ++k) {
    out.append("<td class=\"num\">");
    if (r != nullptr && k < r->rows_shown) AppendEscaped(r->row_texts[k], out);
    out.append("</td>");
  }
  if (r == nullptr) {
    out.append("<td class=\"fail\">");
    AppendEscaped(MalformedRowText(*row.entry), out);
    out.append("</td><td></td></tr>\n");
    return;
  }
  out.append(r->has_verdict ? (r->Operable() ? "<td class=\"ok\">" : "<td class=\"short\">") : "<td class=\"fail\">");
  AppendEscaped(r->has_verdict ? r->verdict : r->error, out);
  if (!r->warning.empty()) {
    out.append("<div class=\"warn\">");
    AppendEscaped(r->warning, out);
    out.append("</div>");
  }
  out.append("</td><td>");
  Waterfall chart;
  if (MakeWaterfall(texts, *r, chart)) AppendWaterfallSvg(chart, out);
  out.append("</td></tr>\n");
}

void HtmlReport::End(const Tally& tally, std::string& out) const {
  out.append("</tbody>\n</table>\n<p>Линий: ");
  out.append(std::to_string(tally.rows));
  out.append("; работоспособны: ");
  out.append(std::to_string(tally.operable));
  out.append("; не работоспособны: ");
  out.append(std::to_string(tally.rows - tally.operable - tally.failed - tally.malformed));
  out.append("; с ошибкой в данных: ");
  out.append(std::to_string(tally.failed));
  out.append("; не прочитаны: ");
  out.append(std::to_string(tally.malformed));
  out.append(".</p>\n</body>\n</html>\n");
}

}  // namespace batch

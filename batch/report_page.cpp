#include "batch/report_page.h"

#include <algorithm>

namespace batch {

bool ReportPage::Worse(RowStanding standing, double balance, std::uint64_t order, const Kept& b) {
  if (standing != b.standing) return standing < b.standing;
  if (standing == RowStanding::Verdict && balance != b.balance) return balance < b.balance;
  return order < b.order;
}

bool ReportPage::Worse(const Kept& a, const Kept& b) { return Worse(a.standing, a.balance, a.order, b); }

void ReportPage::Add(const ReportPart& part) {
  std::size_t begin = 0;
  for (const ReportRowMark& mark : part.rows) {
    const std::string_view html = std::string_view(part.html).substr(begin, mark.end - begin);
    begin = mark.end;
    const std::uint64_t order = rows_++;
    if (mark.standing == RowStanding::Verdict) histogram_.Add(mark.balance, mark.operable);
    if (!summary_) {
      kept_.push_back({mark.standing, mark.balance, order, std::string(html)});
      if (rows_ > kWholeLimit) StartSummary();
      continue;
    }
    // Only a row worse than the least bad one kept is copied.
    if (!Worse(mark.standing, mark.balance, order, kept_.front())) continue;
    std::pop_heap(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return Worse(a, b); });
    Kept& slot = kept_.back();
    slot.standing = mark.standing;
    slot.balance = mark.balance;
    slot.order = order;
    slot.html.assign(html);
    std::push_heap(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return Worse(a, b); });
  }
}

void ReportPage::StartSummary() {
  summary_ = true;
  const auto worse = [](const Kept& a, const Kept& b) { return Worse(a, b); };
  std::make_heap(kept_.begin(), kept_.end(), worse);
  while (kept_.size() > kWorstShown) {
    std::pop_heap(kept_.begin(), kept_.end(), worse);
    kept_.pop_back();
  }
}

void ReportPage::End(const Tally& tally, char decimal_mark, std::string& out) {
  report_.Head(out);
  if (summary_) {
    out.append("<p class=\"notice\">Строк в файле: " + GroupedCount(rows_) +
               " — больше, чем отчет показывает по одной (" + GroupedCount(kWholeLimit) +
               "). Поэтому ниже распределение баланса мощности всех линий, а таблица и графики — только для " +
               GroupedCount(kept_.size()) +
               " худших строк: сначала не прочитанные, затем линии с ошибкой в данных, затем линии с наименьшим "
               "балансом. Все строки — в файле результатов.</p>\n");
  }
  HtmlReport::Counts(tally, out);
  if (summary_) {
    out.append("<h2>Баланс мощности всех линий</h2>\n");
    histogram_.AppendSvg(decimal_mark, out);
    out.append("<h2>" + GroupedCount(kept_.size()) + " худших строк</h2>\n");
    std::sort_heap(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return Worse(a, b); });
  }
  HtmlReport::Legend(out);
  report_.TableStart(out);
  for (const Kept& row : kept_) out.append(row.html);
  HtmlReport::TableEnd(out);
  HtmlReport::PageEnd(out);
}

}  // namespace batch

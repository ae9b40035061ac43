/*
 * Collects the rows' HTML chunk by chunk and writes the page once at the end. Up to the limit
 * links_ is a plain list of every row; the first row past it makes StartSummary sort them into a
 * heap of links and a list of uncomputed rows, and from then on Add copies only rows that earn a
 * place. Parts have to arrive in input order, since the running row count becomes each row's
 * order.
 */
#include "batch/report_page.h"

#include <algorithm>
#include <limits>

namespace batch {
namespace {

// The heap of links keeps the greatest balance on top, to be dropped first.
constexpr auto kLessBalance = [](const auto& a, const auto& b) {
  // Among equal balances the later row counts as greater, so it is dropped first and the earlier
  // one stays.
  return a.balance != b.balance ? a.balance < b.balance : a.order < b.order;
};

}  // namespace

void ReportPage::Keep(Kept&& row) {
  if (row.standing != RowStanding::Verdict) {
    if (uncomputed_.size() < kUncomputedShown) uncomputed_.push_back(std::move(row));
    return;
  }
  if (links_.size() == kWorstShown) {
    // The top is the best link kept, so a row that is not worse than it cannot be among the worst.
    if (!Worse(row.balance, row.order, links_.front())) return;
    std::pop_heap(links_.begin(), links_.end(), kLessBalance);
    links_.pop_back();
  }
  links_.push_back(std::move(row));
  std::push_heap(links_.begin(), links_.end(), kLessBalance);
}

void ReportPage::Add(const ReportPart& part) {
  std::size_t begin = 0;
  for (const ReportRowMark& mark : part.rows) {
    const std::string_view html = std::string_view(part.html).substr(begin, mark.end - begin);
    begin = mark.end;
    const std::uint64_t order = rows_++;
    // Counted before any row is dropped, so the histogram covers the links that the table leaves
    // out.
    if (mark.standing == RowStanding::Verdict) histogram_.Add(mark.balance, mark.operable);
    if (!summary_) {
      links_.push_back({mark.standing, mark.balance, order, mark.chart_width, std::string(html)});
      // Row 2001 is the first to get here with rows_ above 2000; it is already in links_ and is
      // sorted with the rest.
      if (rows_ > kWholeLimit) StartSummary();
    } else if (mark.standing != RowStanding::Verdict ? uncomputed_.size() < kUncomputedShown
                                                     : links_.size() < kWorstShown ||
                                                           Worse(mark.balance, order, links_.front())) {
      // Only a row that is kept is copied.
      Keep({mark.standing, mark.balance, order, mark.chart_width, std::string(html)});
      TellWorkers();
    }
  }
}

void ReportPage::StartSummary() {
  summary_ = true;
  std::vector<Kept> rows = std::move(links_);
  // A moved-from vector has no promised contents, and Keep needs it empty.
  links_.clear();
  for (Kept& row : rows) Keep(std::move(row));
  TellWorkers();
}

void ReportPage::TellWorkers() const {
  // Until the heap is full any balance can still enter, so NaN goes out instead of a bound; this
  // also keeps front() off an empty vector.
  report_.KeepOnly(links_.size() < kWorstShown ? std::numeric_limits<double>::quiet_NaN() : links_.front().balance,
                   uncomputed_.size() < kUncomputedShown);
}

void ReportPage::End(const Tally& tally, char decimal_mark, std::string& out) {
  double chart_width = 0;
  for (const auto* rows : {&uncomputed_, &links_})
    for (const Kept& row : *rows) chart_width = std::max(chart_width, row.chart_width);
  report_.Head(chart_width, out);
  if (summary_) {
    out.append("<p class=\"notice\">Строк в файле: " + GroupedCount(rows_) +
               " — больше, чем отчет показывает по одной (" + GroupedCount(kWholeLimit) +
               "). Поэтому ниже распределение баланса мощности всех линий, а таблица и графики — только для " +
               GroupedCount(kWorstShown) + " линий с наименьшим балансом и первых " +
               GroupedCount(kUncomputedShown) +
               " строк, которые не удалось рассчитать (не прочитаны или с ошибкой в данных). Все строки — в файле "
               "результатов.</p>\n");
  }
  HtmlReport::Counts(tally, out);
  if (summary_) {
    out.append("<h2>Баланс мощности всех линий</h2>\n");
    histogram_.AppendSvg(decimal_mark, out);
    out.append("<h2>Строки, которые не удалось рассчитать (первые " + GroupedCount(uncomputed_.size()) +
               "), и линии с наименьшим балансом (" + GroupedCount(links_.size()) + ")</h2>\n");
    // Puts the least balance first for the table. The vector is no heap afterwards, so no rows can
    // be added after this.
    std::sort_heap(links_.begin(), links_.end(), kLessBalance);
  }
  HtmlReport::Legend(out);
  report_.TableStart(out);
  for (const Kept& row : uncomputed_) out.append(row.html);
  for (const Kept& row : links_) out.append(row.html);
  HtmlReport::TableEnd(out);
  HtmlReport::PageEnd(out);
}

}  // namespace batch

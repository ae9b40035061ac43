#include "batch/link_result.h"

namespace batch {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The number inside a verdict text: without its prefix and its unit.
std::string_view VerdictNumber(std::string_view number) {
  for (std::string_view prefix : {budget::kOperablePrefix, budget::kShortPrefix}) {
    if (StartsWith(number, prefix)) {
      number.remove_prefix(prefix.size());
      break;
    }
  }
  if (number.size() >= budget::kDecibelSuffix.size() &&
      number.substr(number.size() - budget::kDecibelSuffix.size()) == budget::kDecibelSuffix)
    number.remove_suffix(budget::kDecibelSuffix.size());
  return number;
}

// Keeps each report call in the result, as the window keeps them in its
// labels and boxes.
class ResultReport final : public budget::LinkBudgetReport {
 public:
  explicit ResultReport(LinkResult& result) : result_(result) {}

  void Warn(std::string_view text) override { result_.warning.assign(text); }
  void RowLoss(std::size_t row, std::string_view text) override {
    result_.row_texts.at(row).assign(text);
    result_.rows_shown = row + 1;
  }
  void SetVerdictColour(budget::VerdictColour colour) override { result_.colour = colour; }
  void SetVerdictText(std::string_view text) override {
    result_.verdict.assign(text);
    result_.has_verdict = true;
    const std::string_view number = VerdictNumber(text);
    result_.number_at = static_cast<std::size_t>(number.data() - text.data());
    result_.number_size = number.size();
  }
  void Fail(std::string_view text) override {
    result_.error.assign(text);
    result_.failed = true;
    // A failure after the verdict's colour leaves no verdict text to show.
    result_.has_verdict = false;
  }

 private:
  LinkResult& result_;
};

}  // namespace

std::string_view LinkResult::LeftOrMissing() const {
  if (!has_verdict) return {};
  return std::string_view(verdict).substr(number_at, number_size);
}

void RunLink(const budget::FieldTexts& texts, LinkResult& result, budget::DecimalTextMemo& memo) {
  result.warning.clear();
  result.rows_shown = 0;
  result.has_verdict = false;
  result.colour = budget::VerdictColour::Red;
  result.verdict.clear();
  result.failed = false;
  result.error.clear();
  ResultReport report(result);
  budget::RunLinkBudget(texts, report, memo);
}

}  // namespace batch

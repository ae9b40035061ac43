#include "link_budget.h"

#include <algorithm>
#include <string_view>

#include "decimal_text.h"
#include "decimal_text_memo.h"
#include "extended.h"
#include "fp_checked.h"

namespace budget {
namespace {

// The report runs code of the window's (a box with its own event loop, a
// label's measuring) between our operations; whatever flags that raises must
// not fail our next one.
void AfterReport() { ClearFpFlags(); }

// The body of one press; every failure leaves it as an exception. Each
// reading is `parse` of the field's text: ParseDecimalText afresh, or a
// memo's. A template, so that a program without a memo (the window) links
// none.
template <typename Parse>
void Calculate(const FieldTexts& texts, LinkBudgetReport& report, Parse parse) {
  const auto read = [&texts, &parse](Field f) { return parse(TextOf(texts, f)); };
  const auto row_loss = [&read](const ElementRow& row) {
    const Extended count = read(row.count);
    const Extended loss_per_unit = read(row.loss_per_unit);
    return CheckedMul(count, loss_per_unit);
  };

  // 1. Power against sensitivity; the warning stops nothing.
  {
    const Extended power = read(Field::Edit1);
    const Extended sensitivity = read(Field::Edit2);
    if (power < sensitivity) {
      report.Warn(kWarningText);
      AfterReport();
    }
  }

  // 2. Each row's loss, shown before the next row is read. The texts are
  // written into buffers here: a run of a million links then allocates
  // nothing, which a slow allocator (Windows' heap under Wine) pays for.
  char text[kMaxDecimalTextLength];
  for (std::size_t k = 0; k < kRowCount; ++k) {
    const std::size_t length = FormatDecimalTextTo(row_loss(kElementRows[k]), text);
    report.RowLoss(k, std::string_view(text, length));
    AfterReport();
  }

  // 3. The total, read afresh and held as a double; each addition rounds
  // twice, to extended and then to double.
  double total = CheckedToDouble(row_loss(kElementRows[0]));
  for (std::size_t k = 1; k < kRowCount; ++k) {
    const Extended loss = row_loss(kElementRows[k]);
    total = CheckedToDouble(CheckedAdd(Extended::FromDouble(total), loss));
  }

  // 4. The balance: the power budget and the margin in extended, the
  // balance itself rounded to a double.
  const Extended power = read(Field::Edit1);
  const Extended sensitivity = read(Field::Edit2);
  const Extended budget = CheckedSub(power, sensitivity);
  const Extended margin = read(Field::Edit16);
  const Extended reserve = CheckedSub(budget, margin);
  const double balance = CheckedToDouble(CheckedSub(reserve, Extended::FromDouble(total)));

  // 5. The verdict; a balance of negative zero is operable, a shortfall is
  // shown as a positive number.
  const Extended widened = Extended::FromDouble(balance);
  const bool operable = widened >= Extended();
  report.SetVerdictColour(operable ? VerdictColour::Green : VerdictColour::Red);
  const std::string_view prefix = operable ? kOperablePrefix : kShortPrefix;
  char verdict[std::max(kOperablePrefix.size(), kShortPrefix.size()) + kMaxDecimalTextLength +
               kDecibelSuffix.size()];
  prefix.copy(verdict, prefix.size());
  std::size_t length = prefix.size() + FormatDecimalTextTo(operable ? widened : -widened, verdict + prefix.size());
  length += kDecibelSuffix.copy(verdict + length, kDecibelSuffix.size());
  report.SetVerdictText(std::string_view(verdict, length));
}

template <typename Parse>
void Run(const FieldTexts& texts, LinkBudgetReport& report, Parse parse) {
  bool failed = false;
  {
    FpSettingsScope settings;
    try {
      Calculate(texts, report, parse);
    } catch (...) {
      failed = true;
    }
  }
  if (failed) report.Fail(kErrorText);
}

}  // namespace

void RunLinkBudget(const FieldTexts& texts, LinkBudgetReport& report) {
  Run(texts, report, [](std::string_view text) { return ParseDecimalText(text); });
}

void RunLinkBudget(const FieldTexts& texts, LinkBudgetReport& report, DecimalTextMemo& memo) {
  Run(texts, report, [&memo](std::string_view text) { return memo.Parse(text); });
}

}  // namespace budget

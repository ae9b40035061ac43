#include "link_budget.h"

#include <string>

#include "decimal_text.h"
#include "extended.h"
#include "fp_checked.h"

namespace budget {
namespace {

// The report runs code of the window's (a box with its own event loop, a
// label's measuring) between our operations; whatever flags that raises must
// not fail our next one.
void AfterReport() { ClearFpFlags(); }

// The body of one press; every failure leaves it as an exception.
void Calculate(const FieldTexts& texts, LinkBudgetReport& report) {
  const auto read = [&texts](Field f) { return ParseDecimalText(TextOf(texts, f)); };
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

  // 2. Each row's loss, shown before the next row is read.
  for (std::size_t k = 0; k < kRowCount; ++k) {
    report.RowLoss(k, FormatDecimalText(row_loss(kElementRows[k])));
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
  std::string verdict;
  if (widened >= Extended()) {
    report.SetVerdictColour(VerdictColour::Green);
    verdict = std::string(kOperablePrefix) + FormatDecimalText(widened);
  } else {
    report.SetVerdictColour(VerdictColour::Red);
    verdict = std::string(kShortPrefix) + FormatDecimalText(-widened);
  }
  verdict += kDecibelSuffix;
  report.SetVerdictText(verdict);
}

}  // namespace

void RunLinkBudget(const FieldTexts& texts, LinkBudgetReport& report) {
  bool failed = false;
  {
    FpSettingsScope settings;
    try {
      Calculate(texts, report);
    } catch (...) {
      failed = true;
    }
  }
  if (failed) report.Fail(kErrorText);
}

}  // namespace budget

// What one press of the calculate button shows, written into the window.
#pragma once

#include <array>

#include "budget/link_budget.h"
#include "calc/calc.h"

namespace calc {

// The fields that the link budget reads, by the names it gives them.
struct FieldControl {
  budget::Field field;
  forms::Field* TForm1::*control;
};
inline constexpr std::array<FieldControl, budget::kFieldCount> kFieldControls = {{
    {budget::Field::Edit1, &TForm1::Edit1},   {budget::Field::Edit2, &TForm1::Edit2},
    {budget::Field::Edit3, &TForm1::Edit3},   {budget::Field::Edit4, &TForm1::Edit4},
    {budget::Field::Edit5, &TForm1::Edit5},   {budget::Field::Edit6, &TForm1::Edit6},
    {budget::Field::Edit7, &TForm1::Edit7},   {budget::Field::Edit8, &TForm1::Edit8},
    {budget::Field::Edit9, &TForm1::Edit9},   {budget::Field::Edit10, &TForm1::Edit10},
    {budget::Field::Edit11, &TForm1::Edit11}, {budget::Field::Edit12, &TForm1::Edit12},
    {budget::Field::Edit13, &TForm1::Edit13}, {budget::Field::Edit14, &TForm1::Edit14},
    {budget::Field::Edit16, &TForm1::Edit16},
}};

// The result label of each element row, in the rows' order on screen.
inline constexpr std::array<forms::Label* TForm1::*, budget::kRowCount> kRowResultLabels = {
    &TForm1::Label30, &TForm1::Label37, &TForm1::Label38, &TForm1::Label39, &TForm1::Label41, &TForm1::Label40,
};

// The current texts of the fifteen fields, unchanged, as UTF-8.
budget::FieldTexts ReadFieldTexts(const TForm1& form);

// Writes the run's results into the window as they come: row losses into the
// result labels, the verdict's colour and then its text into Label17, and
// the warning and the error into message boxes.
class WindowReport final : public budget::LinkBudgetReport {
 public:
  explicit WindowReport(TForm1& form) : form_(form) {}

  void Warn(std::string_view text) override;
  void RowLoss(std::size_t row, std::string_view text) override;
  void SetVerdictColour(budget::VerdictColour colour) override;
  void SetVerdictText(std::string_view text) override;
  void Fail(std::string_view text) override;

 private:
  TForm1& form_;
};

}  // namespace calc

/*
 * Connects the link budget run to the window's controls through two tables of pointers to members,
 * one for input fields and one for result labels.
 */
#include "calc/window_report.h"

#include "forms/colour.h"
#include "forms/message_box.h"

namespace calc {

budget::FieldTexts ReadFieldTexts(const TForm1& form) {
  budget::FieldTexts texts;
  for (const FieldControl& binding : kFieldControls) budget::TextOf(texts, binding.field) = (form.*binding.control)->Text();
  return texts;
}

void WindowReport::Warn(std::string_view text) { forms::ShowMessage(text); }

// The index counts rows on screen from zero, so row 4 writes to Label41. An index past the table
// throws std::out_of_range.
void WindowReport::RowLoss(std::size_t row, std::string_view text) { (form_.*kRowResultLabels.at(row))->SetText(text); }

void WindowReport::SetVerdictColour(budget::VerdictColour colour) {
  // Any colour other than Green shows as red.
  form_.Label17->SetFontColour(colour == budget::VerdictColour::Green ? forms::kGreen : forms::kRed);
}

void WindowReport::SetVerdictText(std::string_view text) { form_.Label17->SetText(text); }

void WindowReport::Fail(std::string_view text) { forms::ShowMessage(text); }

}  // namespace calc

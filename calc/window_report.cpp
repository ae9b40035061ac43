#include "calc/window_report.h"

#include <QColor>
#include <QString>

#include "forms/message_box.h"

namespace calc {
namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

budget::FieldTexts ReadFieldTexts(const TForm1& form) {
  budget::FieldTexts texts;
  for (const FieldControl& binding : kFieldControls)
    budget::TextOf(texts, binding.field) = (form.*binding.control)->text().toStdString();
  return texts;
}

void WindowReport::Warn(std::string_view text) { forms::ShowMessage(Utf8(text)); }

void WindowReport::RowLoss(std::size_t row, std::string_view text) {
  (form_.*kRowResultLabels.at(row))->SetText(Utf8(text));
}

void WindowReport::SetVerdictColour(budget::VerdictColour colour) {
  form_.Label17->SetFontColour(colour == budget::VerdictColour::Green ? kGreen : kRed);
}

void WindowReport::SetVerdictText(std::string_view text) { form_.Label17->SetText(Utf8(text)); }

void WindowReport::Fail(std::string_view text) { forms::ShowMessage(Utf8(text)); }

}  // namespace calc

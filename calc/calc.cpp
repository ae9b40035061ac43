#include "calc/calc.h"

#include "budget/link_budget.h"
#include "calc/layout.h"
#include "calc/window_report.h"

TForm1::TForm1(QWidget* parent) : forms::Form(parent) {
  calc::BuildLayout(*this);
  FormCreate(this);
}

void TForm1::FormCreate(QObject*) {}

// The presets replace the whole text of their field and do nothing else.
void TForm1::RadioButton1Click(QObject*) { Edit8->setText(QStringLiteral("0,35")); }
void TForm1::RadioButton2Click(QObject*) { Edit8->setText(QStringLiteral("0,25")); }
void TForm1::RadioButton3Click(QObject*) { Edit12->setText(QStringLiteral("2,5")); }
void TForm1::RadioButton4Click(QObject*) { Edit12->setText(QStringLiteral("2,8")); }
void TForm1::RadioButton5Click(QObject*) { Edit12->setText(QStringLiteral("3,2")); }
void TForm1::RadioButton6Click(QObject*) { Edit12->setText(QStringLiteral("3,5")); }

void TForm1::Button1Click(QObject*) {
  // The run reports every failure of its own through the report; the window
  // keeps no numbers, only the texts that the run writes.
  calc::WindowReport report(*this);
  budget::RunLinkBudget(calc::ReadFieldTexts(*this), report);
}

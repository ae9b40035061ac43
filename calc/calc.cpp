#include "calc/calc.h"

#include "budget/link_budget.h"
#include "calc/layout.h"
#include "calc/window_report.h"

TForm1::TForm1() : forms::Form("Form1") {
  calc::BuildLayout(*this);
  FormCreate(this);
}

void TForm1::FormCreate(forms::Object*) {}

// The presets replace the whole text of their field and do nothing else.
void TForm1::RadioButton1Click(forms::Object*) { Edit8->SetText("0,35"); }
void TForm1::RadioButton2Click(forms::Object*) { Edit8->SetText("0,25"); }
void TForm1::RadioButton3Click(forms::Object*) { Edit12->SetText("2,5"); }
void TForm1::RadioButton4Click(forms::Object*) { Edit12->SetText("2,8"); }
void TForm1::RadioButton5Click(forms::Object*) { Edit12->SetText("3,2"); }
void TForm1::RadioButton6Click(forms::Object*) { Edit12->SetText("3,5"); }

void TForm1::Button1Click(forms::Object*) {
  // The run reports every failure of its own through the report; the window
  // keeps no numbers, only the texts that the run writes.
  calc::WindowReport report(*this);
  budget::RunLinkBudget(calc::ReadFieldTexts(*this), report);
}

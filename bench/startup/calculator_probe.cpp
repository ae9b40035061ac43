// The calculator's start with the start-up probe: the program's own steps,
// in the program's order (main.cpp), and the probe on the main window, which
// it reaches through the window layer's door to Qt.
#include "bench/startup/startup_probe.h"
#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/application.h"
#include "forms/qt/door.h"

int main(int argc, char** argv) {
  budget::ReadDecimalMark();
  forms::Application app(argc, argv);
  app.SetOnSettingsChange([] { budget::RereadUserDecimalMark(); });
  TForm1 form1;
  startup_probe::Install(*forms::qt::WindowOf(form1));
  form1.Show();
  return app.Run();
}

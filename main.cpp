// The program's entry: reads the decimal mark, starts the application,
// builds the calculator window, shows it and runs the event loop until the
// window is closed.
#include <QIcon>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/application.h"

#if defined(TESSAVO_STARTUP_PROBE)
#include "bench/startup/startup_probe.h"
#endif

int main(int argc, char** argv) {
  // Before any window exists: the first texts shown already use the mark.
  budget::ReadDecimalMark();

  // The application derives its title from the program file; the icon
  // stands for the program in the task switcher and on every window.
  forms::Application app(argc, argv);
  app.setWindowIcon(QIcon(QStringLiteral(":/tessavo/tessavo.png")));

  // Built at its stored place; its creation handler runs inside, and it
  // gives Edit1 the focus once it is active.
  TForm1 form1;
#if defined(TESSAVO_STARTUP_PROBE)
  startup_probe::Install(form1);
#endif
  form1.show();

  app.exec();
  // However the loop ended (the window closed, the session or a signal
  // ended it), the program ends normally.
  return 0;
}

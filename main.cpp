// The program's entry: reads the decimal mark, starts the application,
// builds the calculator window, shows it and runs the event loop until the
// window is closed.
#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/application.h"

int main(int argc, char** argv) {
  // Before any window exists: the first texts shown already use the mark.
  budget::ReadDecimalMark();

  // The application derives its title from the program file and loads the
  // program's icon. A change of the regional settings reads the mark again,
  // from the user's settings as they are now. The program takes no options:
  // the toolkit is given none either.
  forms::Application app(argc, argv);
  app.SetOnSettingsChange([] { budget::RereadUserDecimalMark(); });

  // Built at its stored place; its creation handler runs inside, and it
  // gives Edit1 the focus once it is active.
  TForm1 form1;
  form1.Show();

  // However the loop ended (the window closed, the session or a signal
  // ended it), the program ends normally.
  return app.Run();
}

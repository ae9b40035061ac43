// What the toolkit-free part of the window layer asks of the toolkit beneath
// it, beyond the members of the window kinds that each implementation
// defines (forms/qt, forms/win32; tests/forms/memory_toolkit.cpp for the
// tests that need no display). Not for the program: it includes the kinds'
// headers only.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// The full path of the program file, UTF-8.
std::string ProgramPath();

enum class BoxIcon {
  None,   // the warning and error texts of the calculation
  Error,  // the default error box for an error that escaped a handler
};

// Builds the message box with `text` and `caption`, shows it modal over the
// main window and returns once it is closed, or at once where the program is
// told to end meanwhile (Application::Ending). Called by ShowMessage and
// ShowErrorBox, which have checked the end already and count the box open.
void RunMessageBox(std::string_view text, const std::string& caption, BoxIcon icon);

}  // namespace forms

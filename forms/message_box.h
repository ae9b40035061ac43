// The modal message box: one text, the application title as caption, one
// "OK" button.
#pragma once

#include <functional>
#include <string_view>

namespace forms {

// Shows `text` (UTF-8) in a message box over the main window and returns
// when the box is closed. The box: the application title as caption, no
// icon, no sound, the text word-wrapped at half the width of the screen that
// shows the main window in the desktop's message-box font, one "OK" button
// that is default, cancel and focused; Enter, Esc, Space, its close box and
// Alt+F4 close it; it is centred on that screen, frame included. Meanwhile
// the main window is repainted but takes no input, and afterwards it is
// active again with the focus where it was. Returns at once, showing
// nothing, while the program is ending.
void ShowMessage(std::string_view text);

// The default error box for an error that no handler caught: the same box
// with an error icon.
void ShowErrorBox(std::string_view text);

// Runs an event handler as the event loop does: an exception that escapes it
// is shown in the default error box (its message; "Unknown exception" for
// one that is no std::exception), and the program goes on.
void RunGuarded(const std::function<void()>& handler);

// The error box for the exception being handled; only inside a catch block.
void ShowCurrentException();

}  // namespace forms

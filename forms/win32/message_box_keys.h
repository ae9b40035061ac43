// The keys of an open message box, for the keyboard rules (keyboard.cpp).
#pragma once

#include "forms/keyboard.h"
#include "forms/win32/native.h"

namespace forms::win32 {

// The key message `msg` in the words of forms/keyboard.h; false for a
// message that is no key's. `character` says that it is the character a key
// made (WM_CHAR), with no modifiers, rather than the key itself.
bool StrokeOf(const MSG& msg, KeyStroke& stroke, bool& character);

// The keys of the box that the message is for, as forms/keyboard.h decides
// them in a box: Enter and Esc close it, Tab and the arrows do nothing
// there. True when the message was used up.
bool MessageBoxKey(const MSG& msg);

}  // namespace forms::win32

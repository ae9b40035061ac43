// The keys of an open message box, for the keyboard rules (keyboard.cpp).
#pragma once

#include "forms/win32/native.h"

namespace forms::win32 {

// Enter and Esc close the box that the message is for; Tab, the arrows and
// the characters of those keys do nothing there. True when the message was
// used up. Space is the OK button's own (it clicks it).
bool MessageBoxKey(const MSG& msg);

}  // namespace forms::win32

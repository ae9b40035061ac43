// The keys of the window's controls and of the message box on Qt: every key
// press and release of their widgets passes through one event filter, which
// puts it in the words of forms/keyboard.h, asks what it does, and does it.
#pragma once

class QWidget;

namespace forms::qt {

// Sends the keys of `widget` (a control's widget, or a message box and its
// button) through the filter first. The filter is made with the first call
// of each QApplication and goes with it.
void ListenToKeys(QWidget* widget);

}  // namespace forms::qt

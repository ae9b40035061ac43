// The arrow keys of the controls that move the focus with them: the widgets
// of radio buttons, push buttons, group boxes and panels pass their keys
// here, and Control::ArrowsMoveFocus has the last word.
#pragma once

class QKeyEvent;
class QWidget;

namespace forms::qt {

// When `widget` has the focus, its control's arrows move the focus and the
// key is an arrow (Alt up), moves the focus to the next (Right, Down) or
// previous (Left, Up) control of the same parent in its tab order, wrapping
// around, tab stop or not; accepts the event and returns true. Otherwise
// returns false and leaves the event alone.
bool MoveFocusOnArrow(QWidget& widget, QKeyEvent* event);

}  // namespace forms::qt

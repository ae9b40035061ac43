// The keys of the classic dialog on the page: which of the keys pressed on a
// control the window takes for itself, and what it does with them. The page
// passes every key of this list to KeyActionFor first and stops the
// browser's own use of a key that gets an action; then it asks for the
// action (Act), which may open a message box and return only when it closes.
#pragma once

#include "forms/control.h"

namespace forms::web {

// Keys as forms/web/dom.js numbers them.
enum class Key : int {
  kNone = 0,
  kTab = 1,
  kEnter = 2,
  kEscape = 3,
  kSpace = 4,
  kLeft = 5,
  kRight = 6,
  kUp = 7,
  kDown = 8,
};

// Modifier keys held with a key, as bits.
enum KeyModifier : int { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };

enum class KeyAction : int {
  kNone = 0,     // the browser's: a field's caret, typed text
  kSwallow = 1,  // the window's, and it does nothing with it
  kTabForward = 2,
  kTabBack = 3,
  kArrowForward = 4,  // the next control of the focused one's parent
  kArrowBack = 5,
  kPress = 6,  // the push button's click
  kCheck = 7,  // the radio button's check step
};

// What a key going down (`down`) or up on the focused control `focused`
// does:
// - Tab and Shift+Tab (no Ctrl, Alt or Meta) walk the tab cycle, wherever
//   the focus is;
// - the arrow keys (no Alt) move among the parent's controls for the kinds
//   whose ArrowsMoveFocus says so;
// - on a push button, Enter going down and Space coming up, without Shift,
//   Ctrl or Alt, press it; with them, or the other half of the stroke, they
//   do nothing (the browser would click);
// - on a radio button Space coming up checks it;
// - Space does nothing on the other kinds that take the focus but fields
//   (the page would scroll). Every other key is left to the browser.
KeyAction KeyActionFor(const Control& focused, Key key, int modifiers, bool down);

// Carries out `action` for the control `focused` (see KeyActionFor).
void Act(Control& focused, KeyAction action);

}  // namespace forms::web

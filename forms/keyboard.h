// What a key does in a window, decided once for every toolkit: which keys a
// kind of control leaves to the toolkit's own control (a field's caret and
// typed text), which the window takes and what it does with them (Tab along
// the tab cycle, the arrows among a container's controls, Enter and Space
// on the push button, Space on a radio button), and which keys an open
// message box takes.
//
// Each toolkit turns its native key event into these words (KeyStroke), asks
// DecideKey, and carries out the answer: kNative leaves the event to the
// native control, kSwallow stops it, and every other answer is done by Act
// (or, for kCloseBox, by the toolkit's box). The page's early-input script,
// which runs before the program has loaded, reads the same answers written
// out at build time (site/write_early_keys.cpp).
#pragma once

#include <string_view>

#include "forms/control.h"

namespace forms {

// The keys that the window's rules name; kOther is every other key (letters,
// Home, End, Backspace...), which always stays with the native control.
enum class Key : int {
  kOther = 0,
  kTab = 1,
  kEnter = 2,  // the main Enter key and the keypad's
  kEscape = 3,
  kSpace = 4,
  kLeft = 5,
  kRight = 6,
  kUp = 7,
  kDown = 8,
  kF4 = 9,
};
inline constexpr Key kLastKey = Key::kF4;

// Modifier keys held with a key, as bits. Meta is the Windows or Command
// key, which only the page reports.
enum KeyModifier : int { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4, kMetaKey = 8 };
inline constexpr int kAllModifiers = kShiftKey | kCtrlKey | kAltKey | kMetaKey;

// The kinds of control that can hear a key, and kNoControl where the focus
// is in the window but on none of its controls (or, on the page, before the
// program has given it to one).
enum class KeyTarget : int {
  kNoControl = 0,
  kField = 1,
  kRadioButton = 2,
  kPushButton = 3,
  kGroupBox = 4,
  kPanel = 5,
  kLabel = 6,
};
inline constexpr KeyTarget kLastKeyTarget = KeyTarget::kLabel;

// One key going down (or repeating) or coming up.
struct KeyStroke {
  Key key = Key::kOther;
  int modifiers = 0;  // KeyModifier bits
  bool down = true;
};

// Where the key was heard.
struct KeyContext {
  // The kind of the control that has the focus.
  KeyTarget focused = KeyTarget::kNoControl;
  // False where a container hears a key that one of its controls left
  // unused (a field's arrow at the end of its text, bubbling up on Qt and
  // in the page): that key is not the container's own.
  bool heard_by_focused = true;
  // A message box is open (forms/application.h, Application::AnyBoxOpen).
  bool box_open = false;
  // The key was heard by the open box (its button), not by the window
  // beneath it.
  bool in_box = false;
};

enum class KeyAction : int {
  kNative = 0,   // the native control's own: a field's caret, typed text
  kSwallow = 1,  // the window's, and it does nothing with it
  kTabForward = 2,
  kTabBack = 3,
  kArrowForward = 4,  // the next control of the focused one's parent
  kArrowBack = 5,
  kPress = 6,     // the push button's click
  kCheck = 7,     // the radio button's check step
  kCloseBox = 8,  // the open message box closes, as by its button
};

// What `stroke` does where `context` says it was heard:
// - While a box is open the window beneath takes no key. In the box, Enter
//   and Esc going down close it (not with Alt, which the desktop keeps for
//   its own commands), Space coming up closes it as its button's click,
//   Alt+F4 closes it; Tab and the arrows stay in the box and do nothing.
// - In the window, Tab and Shift+Tab (no Ctrl, Alt or Meta) walk the tab
//   cycle wherever the focus is; Ctrl+Tab does nothing and is left alone.
// - The arrow keys (no Alt) move among the parent's controls from a radio
//   button, a push button, a group box or a panel; a field keeps them.
// - On the push button, Enter going down and Space coming up, without a
//   modifier, press it; with one, or the other half of the stroke, they do
//   nothing. Enter does nothing on any other control: the window has no
//   default button. Esc does nothing anywhere: it has no cancel button.
// - On a radio button Space coming up (no Ctrl, Alt or Meta) checks it.
// - Space does nothing on the other kinds that take the focus, and Alt+Space
//   is always the desktop's (the window menu).
// Every other key is the native control's.
KeyAction DecideKey(const KeyContext& context, const KeyStroke& stroke);

// The kind of `control` as DecideKey names it; kNoControl for nullptr.
KeyTarget KeyTargetOf(const Control* control);

// The context of a key heard by `hearer` while `focused` has the focus, in
// the window (not in a box): the open-box count is the application's.
KeyContext WindowKeyContext(const Control* hearer, const Control* focused);

// Carries out a window's `action` from the control `focused`, nullptr where
// the focus is on none, in the window that holds `within` (any of its
// containers): the focus moves as the keyboard moves it (Control::SetFocus),
// the button is clicked, the radio button checked. kNative, kSwallow and
// kCloseBox do nothing here.
void Act(const Container& within, Control* focused, KeyAction action);

// What the focus entering a control from the keyboard does, whichever way it
// came (Tab, an arrow, the program's SetFocus, the window's first
// activation): a field selects its whole text, an unchecked radio button is
// checked (its preset runs). A click's focus does neither. Each toolkit
// calls it once its native focus has moved.
void EnteredFromKeyboard(Control& control);

// Names for tables and messages: "Tab", "Shift+Ctrl", "push button".
std::string_view KeyName(Key key);
std::string_view KeyTargetName(KeyTarget target);

}  // namespace forms

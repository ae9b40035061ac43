// What a screen reader is told of each control and of the window: its role,
// name, value and states, what it may do to it, and the order in which it
// meets a container's controls. Every toolkit answers its screen readers from
// these facts and only puts them in its own words (a Qt role, an MSAA role
// and state bits, an ARIA role and attributes), so a control reads the same
// on each. The facts are worked out when a reader asks, never at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control.h"

namespace forms {

enum class AccessibleRole {
  Window,        // the window's client area
  EditableText,  // a field
  StaticText,    // a label
  StatusBar,     // an announced label: each new text is spoken
  RadioButton,
  PushButton,
  Grouping,  // a group box
  Pane,      // a panel
};

// What a reader's "do it" does to the control, as a click would.
enum class AccessibleAction {
  None,
  Press,  // a push button: pressed
  Check,  // a radio button: checked
};

struct AccessibleFacts {
  AccessibleRole role = AccessibleRole::Pane;
  // What the reader calls the control: the accessible name where the
  // program gave one, else the kind's own (a caption, a label's text).
  std::string name;
  // Whether `name` is the text that the control shows (its caption, a
  // label's text) rather than one the program gave: where the toolkit's
  // element reads its own text to the reader (the page), it is told no name.
  bool name_shown = false;
  // What it reads as the control's content: a field's text, a named label's
  // text; std::nullopt for kinds without one.
  std::optional<std::string> value;
  bool focusable = false;
  bool focused = false;
  // A radio button: whether it can be checked, and whether it is.
  bool checkable = false;
  bool checked = false;
  // A text that the user cannot change: every label.
  bool read_only = false;
  // Each new text is spoken as it appears, wherever the reader is (a live
  // region, spoken politely after what is being read).
  bool live = false;
  AccessibleAction action = AccessibleAction::None;
};

// The facts of a control now. A field is editable text named by its
// accessible name and valued by its text; a label is read-only static text
// named by its accessible name with its text as value, or, without one,
// named by its text; an announced label is a live status bar named by its
// text; radio buttons, push buttons and group boxes are named by their
// captions unless given a name; a panel is a pane with its accessible name.
// A radio button is focusable whether or not it is a tab stop (the arrow
// keys reach it), and is checked by its action; a push button is pressed.
AccessibleFacts AccessibleFactsOf(const Control& control);
// The client area of a window whose caption is `caption`, named by it;
// `focused`: the client area itself has the keyboard focus.
AccessibleFacts AccessibleFactsOfWindow(std::string_view caption, bool focused = false);

// What a new text of the control (a field's or a label's text, a caption)
// changes for a screen reader, and so which change the toolkit tells it of:
// the value of a field and of a named label, the name of anything else.
enum class AccessibleTextChange { Name, Value };
AccessibleTextChange TextChangeOf(const Control& control);

// The controls of `container` in the order in which a screen reader walks
// them: the keyboard's order first (by tab order; equal orders as made),
// then those outside it (labels) in the order in which they were made.
std::vector<Control*> AccessibleChildren(const Container& container);

}  // namespace forms

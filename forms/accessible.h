// What a screen reader is told of each control and of the window: its role,
// name, value and states, and the order in which it meets a container's
// controls. Every toolkit answers its screen readers from these facts, so a
// control reads the same on each.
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

struct AccessibleFacts {
  AccessibleRole role = AccessibleRole::Pane;
  // What the reader calls the control: the accessible name where the
  // program gave one, else the kind's own (a caption, a label's text).
  std::string name;
  // What it reads as the control's content: a field's text, a named label's
  // text; std::nullopt for kinds without one.
  std::optional<std::string> value;
  bool focusable = false;
  bool focused = false;
  // A radio button: whether it can be checked, and whether it is.
  bool checkable = false;
  bool checked = false;
};

// The facts of a control now. A field is editable text named by its
// accessible name and valued by its text; a label is static text named by
// its accessible name with its text as value, or, without one, named by its
// text; an announced label is a status bar named by its text; radio
// buttons, push buttons and group boxes are named by their captions unless
// given a name; a panel is a pane with its accessible name.
AccessibleFacts AccessibleFactsOf(const Control& control);
// The client area of a window whose caption is `caption`: named by it.
AccessibleFacts AccessibleFactsOfWindow(std::string_view caption);

// The controls of `container` in the order in which a screen reader walks
// them: the keyboard's order first (by tab order; equal orders as made),
// then those outside it (labels) in the order in which they were made.
std::vector<Control*> AccessibleChildren(const Container& container);

}  // namespace forms

// A single-line field with a sunken border.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// No length limit on what the user types or pastes but the one that keeps
// the window responsive (kMaxTypedLength); the whole text is
// selected when the focus enters from the keyboard or is given at start (a
// mouse click places the caret and selects nothing); the selection is hidden
// while the field has no focus; Enter does nothing. Always a tab stop.
class Field final : public Control {
 public:
  // The longest text that typing, pasting or dropping can make, in UTF-16
  // code units: 64 Ki, which the window lays out in a fraction of a second.
  // An edit past it is refused whole, so the field keeps its text and a
  // number is never cut into another one; a text that the program sets is
  // not held to it. No number needs more: past about 5,000 significant
  // digits a text overflows the extended range.
  static constexpr int kMaxTypedLength = 65536;
  // Whether an edit by the user (typing, pasting, dropping, a screen
  // reader's new value) may leave the field with a text of `length` UTF-16
  // code units.
  static constexpr bool TypedLengthFits(std::size_t length) {
    return length <= static_cast<std::size_t>(kMaxTypedLength);
  }

  Field(Container& parent, std::string_view name);

  // The current text, unchanged, as UTF-8.
  std::string Text() const;
  // Replaces the whole text.
  void SetText(std::string_view text);

  // The selected part of the text, as UTF-8; empty without a selection.
  std::string SelectedText() const;

  // Gives the field the height that its font sets: the font's line height
  // plus 8 pixels of sunken border and inner margin (21 for the base font
  // at 96 pixels per inch). Top, left and width stay.
  void FitHeightToFont();

  // Selects the whole text, the caret at its end.
  void SelectAll();

  bool IsTabStop() const override { return true; }
};

}  // namespace forms

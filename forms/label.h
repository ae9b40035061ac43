// A static text: one line, sized to its text, drawn on its parent's surface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/colour.h"
#include "forms/control.h"

namespace forms {

enum class Alignment {
  Left,   // keeps its left edge and grows to the right
  Right,  // keeps its right edge and grows to the left
};

// Labels lie under every other control of their parent, among themselves in
// the order in which they were made, each clipped to its rectangle; a label
// paints its rectangle in its parent's colour before the text. It never takes
// the focus and the mouse passes through it to the parent.
class Label final : public Control {
 public:
  Label(Container& parent, std::string_view name);

  // UTF-8.
  const std::string& Text() const { return text_; }
  // Replaces the text; the label takes the size of its new text at once, and
  // a screen reader learns of the change.
  void SetText(std::string_view text);

  Alignment TextAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);

  // The colour of the text; std::nullopt for the desktop's window text colour.
  std::optional<Colour> FontColour() const { return font_colour_; }
  void SetFontColour(Colour colour);

  // Whether a screen reader is told each new text as it appears (a status
  // text); otherwise the text is the label's value where it has an accessible
  // name of its own, and its name where it has none.
  bool Announced() const { return announced_; }
  void SetAnnounced(bool announced) { announced_ = announced; }

  // Sizes the label to the extent of its text in its font, one line; an empty
  // text measures as one blank, so that the label keeps a line's height.
  void AdjustBounds();

  bool IsTabStop() const override { return false; }

 private:
  std::string text_;
  Alignment alignment_ = Alignment::Left;
  std::optional<Colour> font_colour_;
  bool announced_ = false;
};

}  // namespace forms

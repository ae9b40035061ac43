// Where the parts of the message box go, on every toolkit: the toolkit
// measures the text in the box's font, this lays the box out around it by
// the classic box's measures (forms/message_box_measures.h) and places it on
// the screen.
#pragma once

#include "forms/geometry.h"

namespace forms {

// The width at which the box wraps its text: half the width of the screen
// that shows it, at least one pixel.
int MessageBoxWrapWidth(int screen_width);

// The box's client area and its parts, in client coordinates.
struct MessageBoxLayout {
  Rect icon;  // empty without an icon
  Rect text;
  Rect button;
  Size client;
};

// The layout for a text that measures `text` (wrapped at MessageBoxWrapWidth)
// on a screen of `density` pixels per inch, with the error icon or without.
// The text and the icon sit inside the margins, side by side; the "OK"
// button, centred, lies below the taller of the two; the box is as wide as
// the text or the button needs, whichever is wider.
MessageBoxLayout LayOutMessageBox(Size text, bool with_icon, int density);

// The place of a box whose outer size, frame included, is `outer`, centred
// on `screen`: where the room left over is odd, the extra pixel lies right
// of and below the box.
Rect CentreOnScreen(Size outer, const Rect& screen);

}  // namespace forms

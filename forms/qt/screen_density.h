// The density of the screen that shows a window.
#pragma once

class QWidget;

namespace forms::qt {

// The density in pixels per inch of the screen that shows `window` (the
// primary screen while it shows none): the logical density that the desktop
// sets (Xft.dpi on X11; QT_FONT_DPI overrides it), rounded. Qt's own scaling
// is off (see the application), so this is also the density of the window's
// pixels.
int ScreenDensity(const QWidget* window);

}  // namespace forms::qt

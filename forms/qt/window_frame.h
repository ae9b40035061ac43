// The frame that a window manager draws around a top-level window.
#pragma once

#include <QMargins>

#include <functional>

class QWidget;

namespace forms::qt {

// The frame that `window` has now: its frame geometry less its geometry.
// Empty before the window manager has framed it, and where nobody frames
// windows (Qt's offscreen platform).
QMargins FrameMargins(const QWidget* window);

// The frame that the window manager will give `window`, which is not shown
// yet. Where the manager answers the desktop's request for the frame of a
// window not yet mapped (_NET_REQUEST_FRAME_EXTENTS on X11), that answer;
// otherwise the frame of `like`, a window already shown, on the guess that
// the manager frames both alike; empty without either. Creates the
// window's platform window, with the flags and size that it has now.
QMargins ExpectedFrameMargins(QWidget* window, const QWidget* like);

// Calls `then` once with the frame that `window` has at the next exposure
// of its platform window, the first after it is shown, when the window
// manager has framed it: a window placed for the frame it expected is set
// right there where the real one differs. Nothing where the window has no
// platform window yet.
void WhenFramed(QWidget* window, std::function<void(const QMargins& frame)> then);

}  // namespace forms::qt

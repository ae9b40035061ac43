// What the window layer asks of an X11 desktop beyond what Qt offers: the
// close requests that Qt drops while a box is open, and the frame that the
// window manager will draw around a window. Built only where libxcb's
// headers are found (FORMS_HAVE_XCB); elsewhere, and on a platform other
// than X11, there is no filter and no answer.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace forms::qt {

#if defined(FORMS_HAVE_XCB)

// While a box is open, Qt drops a close request for the main window, which
// the box blocks. On X11 such a request (the close command of a taskbar or of
// the window manager) is a WM_DELETE_WINDOW message; the filter passes one
// that comes for a window other than a box to `close_requested`
// (Application::EndIfBoxOpen), and drops it where that returns true.
// nullptr where the program does not run on X11.
std::unique_ptr<QAbstractNativeEventFilter> MakeCloseRequestFilter(std::function<bool()> close_requested);

// The frame (left, top, right, bottom) that the window manager will give
// `window`, which it does not manage yet, as it would frame it with the
// hints that the window carries now: the manager is asked by the EWMH
// request _NET_REQUEST_FRAME_EXTENTS and answers by setting
// _NET_FRAME_EXTENTS on the window. Waits for that answer in a loop that
// holds back the user's input, up to a bound; nothing where the manager does
// not support the request or has not answered by then. Creates the window's
// platform window.
std::optional<QMargins> AskFrameExtents(QWidget* window);

#else

inline std::unique_ptr<QAbstractNativeEventFilter> MakeCloseRequestFilter(std::function<bool()>) {
  return nullptr;
}

inline std::optional<QMargins> AskFrameExtents(QWidget*) { return std::nullopt; }

#endif

}  // namespace forms::qt

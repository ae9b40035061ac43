#include "forms/qt/window_frame.h"

#include <QRect>
#include <QWidget>

#include "forms/qt/x11_desktop.h"

namespace forms::qt {

QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

QMargins ExpectedFrameMargins(QWidget* window, const QWidget* like) {
  if (const auto answer = AskFrameExtents(window)) return *answer;
  if (like != nullptr && like->isVisible()) return FrameMargins(like);
  return {};
}

}  // namespace forms::qt

/*
 * Measures a window's frame by comparing its outer and inner rectangles, estimates it before the
 * window is shown, and reports it once at an exposure. The estimate prefers the window manager's
 * answer over a similar window's frame.
 */
#include "forms/qt/window_frame.h"

#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include "forms/qt/x11_desktop.h"

namespace forms::qt {

namespace {

// Watches a platform window for its exposure, once, then goes.
class ExposureWatch final : public QObject {
 public:
  // The platform window is the parent, so a watch whose exposure never comes is deleted with it.
  ExposureWatch(QWidget* window, std::function<void(const QMargins&)> then)
      : QObject(window->windowHandle()), window_(window), then_(std::move(then)) {
    window->windowHandle()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() &&
        then_) {
      watched->removeEventFilter(this);
      // Emptied before the call, so that an exposure arriving while the callback runs does not
      // call it again.
      const auto then = std::move(then_);
      then_ = nullptr;
      // Deletion is deferred because this object's own method is still running.
      deleteLater();
      then(FrameMargins(window_));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  std::function<void(const QMargins&)> then_;
};

}  // namespace

void WhenFramed(QWidget* window, std::function<void(const QMargins& frame)> then) {
  if (window->windowHandle() != nullptr) new ExposureWatch(window, std::move(then));
}

QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  // With a frame from x 100 and a client area from x 104, the left margin is 4.
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

QMargins ExpectedFrameMargins(QWidget* window, const QWidget* like) {
  // An answer of zero margins still counts as an answer and is not replaced by the guess.
  if (const auto answer = AskFrameExtents(window)) return *answer;
  if (like != nullptr && like->isVisible()) return FrameMargins(like);
  return {};
}

}  // namespace forms::qt

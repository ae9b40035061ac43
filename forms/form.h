// A top-level window of the classic desktop: a client area that scrolls when
// its controls do not fit, and the keyboard rules of a dialog.
#pragma once

#include <QScrollArea>
#include <QMargins>
#include <QPoint>
#include <QSize>

namespace forms {

class Form : public QScrollArea {
  Q_OBJECT

 public:
  // The classic sizeable frame, a 4-pixel sizing border on each side and a
  // 19-pixel caption bar: the frame assumed where the desktop does not say
  // which frame it will draw.
  static constexpr int kFrameWidth = 4;
  static constexpr int kCaptionHeight = 19;

  explicit Form(QWidget* parent = nullptr);

  // The client area: the parent of the window's own controls, at whose
  // top-left corner their coordinates start.
  QWidget* Client() const { return client_; }

  // Places the window with its outer top-left corner at left, top on the
  // screen, and gives it the outer size width by height, frame included: the
  // client area is what remains inside the frame that the desktop draws. The
  // window manager is asked for that frame before the window is shown;
  // where it cannot say, the classic frame is assumed, and the window is set
  // right once it has been framed.
  void SetOuterBounds(int left, int top, int width, int height);

  // The scroll extent: the largest right edge and the largest bottom edge
  // among the client area's own children. Scroll bars appear for each
  // direction in which the client area is smaller.
  QSize ScrollExtent() const { return extent_; }

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateExtent();
  void OnFocusChanged(QWidget* now);

  QWidget* client_ = nullptr;
  QSize extent_;
  bool shown_before_ = false;
  // The outer size asked for, and the frame that the client area was sized
  // for; corrected once at the first exposure where the real frame differs.
  QPoint outer_place_;
  QSize outer_size_;
  QMargins assumed_frame_;
  bool frame_checked_ = true;
};

}  // namespace forms

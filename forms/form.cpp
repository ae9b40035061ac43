#include "forms/form.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

#include "forms/classic_look.h"
#include "forms/tab_order.h"
#include "forms/window_frame.h"

namespace forms {

Form::Form(QWidget* parent) : QScrollArea(parent) {
  UseClassicLook();
  setWindowFlags(Qt::Window);
  setFrameShape(QFrame::NoFrame);
  // The window itself never takes the focus; its controls do.
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("client"));
  client_->setAutoFillBackground(true);
  client_->setBackgroundRole(QPalette::Window);
  client_->setFocusPolicy(Qt::NoFocus);
  client_->installEventFilter(this);
  setWidget(client_);
  viewport()->setBackgroundRole(QPalette::Window);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

void Form::SetOuterBounds(int left, int top, int width, int height) {
  outer_size_ = QSize(width, height);
  assumed_frame_ = ExpectedFrameMargins(this, nullptr);
  if (assumed_frame_.isNull())
    assumed_frame_ = QMargins(kFrameWidth, kFrameWidth + kCaptionHeight, kFrameWidth, kFrameWidth);
  frame_checked_ = false;
  outer_place_ = QPoint(left, top);
  // The client area is placed inside the frame; the window manager keeps it
  // there and draws the frame around it.
  setGeometry(QRect(outer_place_, outer_size_).marginsRemoved(assumed_frame_));
}

bool Form::focusNextPrevChild(bool next) {
  const QList<QWidget*> cycle = TabCycle(client_);
  const qsizetype count = cycle.size();
  if (count == 0) return false;
  qsizetype start = cycle.indexOf(QApplication::focusWidget());
  if (start < 0) start = next ? count - 1 : 0;
  for (qsizetype step = 1; step <= count; ++step) {
    QWidget* candidate = cycle[(start + (next ? step : count - step)) % count];
    if (IsTabStop(candidate)) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Keys that no control took do not scroll the window.
  event->ignore();
}

void Form::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  if (!frame_checked_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  if (shown_before_) return;
  shown_before_ = true;
  // The first tab stop takes the focus when the window first becomes active.
  if (focusWidget() != nullptr && focusWidget() != this) return;
  for (QWidget* control : TabCycle(client_)) {
    if (IsTabStop(control)) {
      control->setFocus(Qt::ActiveWindowFocusReason);
      break;
    }
  }
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  // At its first exposure the window has its real frame; where the desktop
  // frames it otherwise than assumed, the client area takes the rest of the
  // outer size. Without a frame (no window manager) the assumption stays.
  if (watched == windowHandle() && event->type() == QEvent::Expose && !frame_checked_ &&
      windowHandle()->isExposed()) {
    frame_checked_ = true;
    windowHandle()->removeEventFilter(this);
    if (const QMargins frame = FrameMargins(this); !frame.isNull() && frame != assumed_frame_)
      setGeometry(QRect(outer_place_, outer_size_).marginsRemoved(frame));
  }
  if (watched == client_) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (event->type() == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
      UpdateExtent();
    }
  } else if (watched->isWidgetType() && watched->parent() == client_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        UpdateExtent();
        break;
      default:
        break;
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

void Form::UpdateExtent() {
  QSize extent(0, 0);
  for (QObject* child : client_->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    // Hidden only by the program counts as hidden; a child of a window not
    // yet shown is hidden merely for now.
    if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
    const QRect bounds = widget->geometry();
    extent.setWidth(std::max(extent.width(), bounds.x() + bounds.width()));
    extent.setHeight(std::max(extent.height(), bounds.y() + bounds.height()));
  }
  if (extent == extent_) return;
  extent_ = extent;
  client_->setMinimumSize(extent_);
  // Lets the scroll area fit the client area and its scroll bars now.
  QEvent relayout(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &relayout);
}

void Form::OnFocusChanged(QWidget* now) {
  if (now != nullptr && client_->isAncestorOf(now)) ensureWidgetVisible(now, 0, 0);
}

}  // namespace forms

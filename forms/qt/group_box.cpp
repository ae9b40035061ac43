#include "forms/group_box.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "forms/tab_order.h"

namespace forms {
namespace {

constexpr int kCaptionLeft = 8;

}  // namespace

GroupBox::GroupBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

void GroupBox::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int line_height = metrics.height();
  // An etched line: a light frame one pixel down and right of a dark one.
  const QRect frame(0, line_height / 2 - 1, width() - 1, height() - (line_height / 2 - 1) - 1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  if (!caption_.isEmpty()) {
    const QRect caption_rect(kCaptionLeft, 0, metrics.horizontalAdvance(caption_), line_height);
    painter.fillRect(caption_rect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
  }
}

void GroupBox::keyPressEvent(QKeyEvent* event) {
  if (!MoveFocusOnArrow(this, event)) QWidget::keyPressEvent(event);
}

}  // namespace forms

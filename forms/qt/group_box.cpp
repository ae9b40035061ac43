/*
 * Draws a captioned frame and ties it to the toolkit-free GroupBox. SetCaption keeps the caption
 * as given and hands a Qt copy to the widget, which then asks for a repaint. Each paint works the
 * frame out afresh from the current size and font, so no layout is stored that could go stale.
 */
#include "forms/group_box.h"

#include <QFontMetrics>
#include <QPainter>

#include "forms/control_measures.h"
#include "forms/qt/native_control.h"
#include "forms/qt/text.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

GroupBoxWidget::GroupBoxWidget(GroupBox& box, QWidget* parent) : QWidget(parent), StandsFor(box) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

void GroupBoxWidget::SetShownCaption(const QString& caption) {
  shown_caption_ = caption;
  update();
}

void GroupBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int line_height = metrics.height();
  // An etched line: a light frame one pixel down and right of a dark one. A
  // pen's rectangle covers one pixel more than its size each way.
  const GroupBoxFrame frame = GroupBoxFrameOf(Size{width(), height()}, line_height);
  const QRect dark(frame.dark.left, frame.dark.top, frame.dark.width - 1, frame.dark.height - 1);
  // The light rectangle goes first so that the dark one covers it where the two cross.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(dark.translated(1, 1));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(dark);
  // Comes after the frame: the fill clears whatever part of it runs behind the text. An empty
  // caption leaves the frame whole.
  if (!shown_caption_.isEmpty()) {
    const QRect caption_rect(frame.caption_left, 0, metrics.horizontalAdvance(shown_caption_), line_height);
    painter.fillRect(caption_rect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown_caption_);
  }
}


}  // namespace qt

GroupBox::GroupBox(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::GroupBoxWidget(*this, qt::ChildrenParentOf(parent))));
}

// Destroys the contained controls while the box's own bases and members still stand.
GroupBox::~GroupBox() { DestroyControls(); }

void GroupBox::SetCaption(std::string_view caption) {
  caption_ = caption;
  static_cast<qt::GroupBoxWidget*>(Native().Widget())->SetShownCaption(qt::ToQt(caption_));
}

}  // namespace forms

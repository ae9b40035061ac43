#include "forms/panel.h"

#include <QKeyEvent>
#include <QPainter>

#include "forms/tab_order.h"

namespace forms {

Panel::Panel(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int right = width() - 1;
  const int bottom = height() - 1;
  // The dark edges are drawn last and so own both far corners.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(0, bottom, 0, 0);
  painter.drawLine(0, 0, right, 0);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(right, 0, right, bottom);
  painter.drawLine(right, bottom, 0, bottom);
}

void Panel::keyPressEvent(QKeyEvent* event) {
  if (!MoveFocusOnArrow(this, event)) QWidget::keyPressEvent(event);
}

}  // namespace forms

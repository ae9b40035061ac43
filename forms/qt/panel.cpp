/*
 * Backs a panel with a widget that Qt fills in the window colour, then edges one pixel wide, light
 * at the left and top, dark at the right and bottom.
 */
#include "forms/panel.h"

#include <QPainter>

#include "forms/qt/native_control.h"
#include "forms/qt/widgets.h"

namespace forms {
namespace qt {

PanelWidget::PanelWidget(Panel& panel, QWidget* parent) : QWidget(parent), StandsFor(panel) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The last column and row are inside the widget: at a width of 100, x runs to 99.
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


}  // namespace qt

Panel::Panel(Container& parent, std::string_view name) : Control(parent, name) {
  Attach(std::make_unique<NativeControl>(new qt::PanelWidget(*this, qt::ChildrenParentOf(parent))));
}

// The contained controls go in the body, while the panel's bases are still whole.
Panel::~Panel() { DestroyControls(); }

}  // namespace forms

// A panel: a plain rectangle with a raised one-pixel bevel.
#pragma once

#include <QWidget>

namespace forms {

// Light top and left edges, dark bottom and right edges. Never a tab stop;
// the arrow keys move on from it when it has the focus.
class Panel : public QWidget {
  Q_OBJECT

 public:
  explicit Panel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace forms

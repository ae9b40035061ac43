// A group box: an etched frame with a caption in its top line.
#pragma once

#include <QString>
#include <QWidget>

namespace forms {

// The box paints its whole rectangle; its frame's top line runs through the
// middle of the caption's line, and the caption, 8 pixels from the left
// edge, breaks it. Never a tab stop; the arrow keys move on from it when it
// has the focus.
class GroupBox : public QWidget {
  Q_OBJECT

 public:
  explicit GroupBox(QWidget* parent);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString caption_;
};

}  // namespace forms

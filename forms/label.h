// A static text: one line, sized to its text, drawn on its parent's surface.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace forms {

class Label : public QWidget {
  Q_OBJECT

 public:
  enum class Alignment {
    Left,   // keeps its left edge and grows to the right
    Right,  // keeps its right edge and grows to the left
  };

  // Labels lie under every other control of their parent, among themselves
  // in the order in which they were made.
  explicit Label(QWidget* parent);

  const QString& Text() const { return text_; }
  // Replaces the text; the label takes the size of its new text at once.
  void SetText(const QString& text);

  Alignment TextAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);

  // The colour of the text; invalid means the desktop's window text colour.
  QColor FontColour() const { return font_colour_; }
  void SetFontColour(const QColor& colour);

  // Whether a screen reader is told each new text as it appears.
  bool Announced() const { return announced_; }
  void SetAnnounced(bool announced) { announced_ = announced; }

  // Sizes the label to the extent of its text in its font, one line; an empty
  // text measures as one blank, so that the label keeps a line's height.
  void AdjustBounds();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
  Alignment alignment_ = Alignment::Left;
  QColor font_colour_;
  bool announced_ = false;
};

}  // namespace forms

// A single-line field with a sunken border.
#pragma once

#include <QLineEdit>

namespace forms {

// Unlike a bare QLineEdit: no length limit but the one that keeps the window
// responsive (kMaxTypedLength); the whole text is selected when
// the focus enters from the keyboard or is given at start (a mouse click
// places the caret and selects nothing); the selection is hidden while the
// window is inactive; Enter does nothing.
class Field : public QLineEdit {
  Q_OBJECT

 public:
  // The longest text that typing, pasting or dropping can make: 64 Ki
  // characters, which the window lays out in a fraction of a second. No
  // number needs more: past about 5,000 significant digits a text overflows
  // the extended range.
  static constexpr int kMaxTypedLength = 65536;

  explicit Field(QWidget* parent);

  // Gives the field the height that its font sets: the font's line height
  // plus 8 pixels of sunken border and inner margin (21 for the base font
  // at 96 pixels per inch). Top, left and width stay.
  void FitHeightToFont();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Set while the focus is away with the whole window (another window became
  // active, or a popup opened): its return is no entry into the field.
  bool away_with_window_ = false;
};

}  // namespace forms

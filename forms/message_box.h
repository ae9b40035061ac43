// The modal message box: one text, the application title as caption, one
// "OK" button.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

namespace forms {

enum class BoxIcon {
  None,   // the warning and error texts of the calculation
  Error,  // the default error box for an error that escaped a handler
};

class MessageBox : public QDialog {
  Q_OBJECT

 public:
  // Builds the box at its final size, centred on the screen that shows
  // `owner` (the main window; the primary screen without one). The text is
  // wrapped at half that screen's width.
  MessageBox(const QString& text, BoxIcon icon, QWidget* owner);

  // Shows the box application-modal and returns once it is closed: by "OK",
  // Enter, Esc, Space, its close box or Alt+F4, or because the program was
  // told to end. Returns at once, showing nothing, while the program ends.
  void Run();

  QPushButton* OkButton() const { return ok_button_; }
  QLabel* TextLabel() const { return text_label_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Places the box so that its frame, of the given margins around the box,
  // stands in the middle of the screen.
  void CentreOnScreen(const QMargins& frame);

  QRect screen_rect_;
  // The frame that the box was placed for before it was first shown, and
  // whether the box has been checked against its real frame since.
  QMargins expected_frame_;
  bool placed_in_frame_ = false;
  QLabel* text_label_ = nullptr;
  QPushButton* ok_button_ = nullptr;
};

// Shows `text` in a message box over the main window and returns when the
// box is closed. Nothing is returned: the box has only the one button.
void ShowMessage(const QString& text);

// The box for an error that no handler caught: the same box with an error
// icon.
void ShowErrorBox(const QString& text);

// The window that a box belongs to: the active window, else the first shown
// top-level widget that is not itself a box; nullptr when none is shown.
QWidget* BoxOwner();

}  // namespace forms

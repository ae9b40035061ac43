// The message box on Qt: a dialog of its own, not QMessageBox, so that its
// size, its keys and its place are those of the classic box.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

#include "forms/toolkit.h"

class QLabel;
class QPushButton;

namespace forms::qt {

class MessageBox final : public QDialog {
  Q_OBJECT

 public:
  // Builds the box at its final size, laid out by forms/message_box_layout.h,
  // centred on the screen that shows `owner` (the main window; the primary
  // screen without one). The text is wrapped at half that screen's width.
  MessageBox(const QString& text, const QString& caption, BoxIcon icon, QWidget* owner);

  // Shows the box application-modal and returns once it is closed: by "OK",
  // Enter, Esc, Space, its close box or Alt+F4, or because the program was
  // told to end. Returns at once, showing nothing, where the program was
  // told to end while the box was built.
  void Run();

  QPushButton* OkButton() const { return ok_button_; }
  QLabel* TextLabel() const { return text_label_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Places the box so that its frame, of the given margins around the box,
  // stands in the middle of the screen.
  void CentreOnScreen(const QMargins& frame);

  QRect screen_rect_;
  // The frame that the box was placed for before it was first shown, and
  // whether a check against its real frame is under way or done.
  QMargins expected_frame_;
  bool frame_checked_ = false;
  QLabel* text_label_ = nullptr;
  QPushButton* ok_button_ = nullptr;
};

// Tells whoever listens that a message box has been shown: a test waits for
// this, not for a time.
class BoxSignals final : public QObject {
  Q_OBJECT

 signals:
  // Emitted from the box's show event, inside the loop that runs the box,
  // before it is active.
  void Shown(forms::qt::MessageBox* box);
};

BoxSignals& Boxes();

// Closes every message box as if cancelled: the program is told to end, and
// each box's nested loop returns into the handler that showed it.
void CloseOpenBoxes();

}  // namespace forms::qt

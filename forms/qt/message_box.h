// The message box on Qt: a dialog of its own, not QMessageBox, so that its
// size, its keys and its place are those of the classic box.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

namespace forms::qt {

enum class BoxIcon {
  None,   // the warning and error texts of the calculation
  Error,  // the default error box for an error that escaped a handler
};

class MessageBox final : public QDialog {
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

}  // namespace forms::qt

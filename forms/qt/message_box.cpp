#include "forms/qt/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "forms/application.h"
#include "forms/message_box_layout.h"
#include "forms/qt/keys.h"
#include "forms/qt/screen_density.h"
#include "forms/qt/text.h"
#include "forms/qt/window_frame.h"

namespace forms {
namespace qt {
namespace {

// The font that the desktop uses for the texts of its message boxes; the
// application font where the desktop names none.
QFont MessageBoxFont() { return QApplication::font("QMessageBoxLabel"); }

// The window that a box belongs to: the active window, else the first shown
// top-level widget that is not itself a box; nullptr when none is shown.
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && qobject_cast<MessageBox*>(active) == nullptr)
    return active;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->isWindow() && qobject_cast<MessageBox*>(w) == nullptr &&
        w->windowType() != Qt::Desktop)
      return w;
  }
  return nullptr;
}

}  // namespace

BoxSignals& Boxes() {
  static BoxSignals box_signals;
  return box_signals;
}

MessageBox::MessageBox(const QString& text, const QString& caption, BoxIcon icon, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  setSizeGripEnabled(false);

  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect screen_rect = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);

  // The text is measured the way it will be drawn: wrapped at word breaks
  // within half the screen's width, and the label takes exactly that size.
  text_label_ = new QLabel(this);
  text_label_->setObjectName(QStringLiteral("MessageText"));
  text_label_->setFont(MessageBoxFont());
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setWordWrap(true);
  text_label_->setText(text);
  text_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_label_->setTextInteractionFlags(Qt::NoTextInteraction);
  const QFontMetrics metrics(text_label_->font());
  const QRect text_rect = metrics.boundingRect(QRect(0, 0, MessageBoxWrapWidth(screen_rect.width()), 0),
                                               Qt::AlignLeft | Qt::TextWordWrap, text);
  // QLabel wraps a line that fits its width exactly, so the text measures
  // one pixel wider than its ink; and it lays out an empty text a line high.
  const Size text_size{text_rect.width() + 1, std::max(text_rect.height(), metrics.height())};
  const MessageBoxLayout layout = LayOutMessageBox(text_size, icon == BoxIcon::Error, ScreenDensity(owner));
  const auto to_qt = [](const Rect& r) { return QRect(r.left, r.top, r.width, r.height); };

  if (icon == BoxIcon::Error) {
    auto* icon_label = new QLabel(this);
    icon_label->setObjectName(QStringLiteral("MessageIcon"));
    icon_label->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(layout.icon.width, layout.icon.height));
    icon_label->setGeometry(to_qt(layout.icon));
  }
  text_label_->setGeometry(to_qt(layout.text));

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("OkButton"));
  ok_button_->setGeometry(to_qt(layout.button));
  ok_button_->setDefault(true);
  ok_button_->setAutoDefault(true);
  // "OK" is also the cancel button: every way of closing gives the same
  // result, which nobody reads.
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::reject);
  ok_button_->setFocus(Qt::OtherFocusReason);
  ListenToKeys(this);
  ListenToKeys(ok_button_);

  setFixedSize(layout.client.width, layout.client.height);
  screen_rect_ = screen_rect;
  // The frame counts: the box as the user sees it stands in the middle. The
  // window manager frames the box only as it maps it, too late to place it
  // without a visible jump, so the box is placed for the frame it expects.
  expected_frame_ = ExpectedFrameMargins(this, owner);
  CentreOnScreen(expected_frame_);
}

void MessageBox::CentreOnScreen(const QMargins& frame_margins) {
  const QSize outer = size().grownBy(frame_margins);
  const Rect frame = forms::CentreOnScreen(
      Size{outer.width(), outer.height()},
      Rect{screen_rect_.x(), screen_rect_.y(), screen_rect_.width(), screen_rect_.height()});
  // The box itself is placed, not its frame: the window manager keeps it
  // there and draws the frame around it. (A move() would place the frame,
  // but only by margins that Qt may not know yet.)
  setGeometry(QRect(frame.left, frame.top, frame.width, frame.height).marginsRemoved(frame_margins));
}

void MessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!frame_checked_ && windowHandle() != nullptr) {
    frame_checked_ = true;
    // Where the real frame differs from the one expected, the box moves to
    // the middle once more.
    WhenFramed(this, [this](const QMargins& frame) {
      if (frame != expected_frame_) CentreOnScreen(frame);
    });
  }
  emit Boxes().Shown(this);
}

void MessageBox::Run() {
  // The program may have been told to end while the box waited for the
  // window manager's answer about its frame.
  if (const Application* app = Application::Instance(); app != nullptr && app->Ending()) return;
  exec();
  // The window below becomes active again, with the focus where it was;
  // a window manager would do the same, but not every platform has one.
  if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) owner->activateWindow();
}

void CloseOpenBoxes() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MessageBox*>(widget)) box->reject();
  }
}


}  // namespace qt

void RunMessageBox(std::string_view text, const std::string& caption, BoxIcon icon) {
  qt::MessageBox box(qt::ToQt(text), qt::ToQt(caption), icon, qt::BoxOwner());
  box.Run();
}

}  // namespace forms

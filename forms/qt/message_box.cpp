#include "forms/qt/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

#include "forms/application.h"
#include "forms/density.h"
#include "forms/message_box.h"
#include "forms/message_box_measures.h"
#include "forms/qt/application_native.h"
#include "forms/qt/screen_density.h"
#include "forms/qt/text.h"
#include "forms/qt/window_frame.h"

namespace forms {
namespace qt {
namespace {

using namespace box_measures;

QString BoxCaption() {
  if (const Application* app = Application::Instance()) return ToQt(app->Title());
  return ToQt(ApplicationTitleFromPath(ToUtf8(QCoreApplication::applicationFilePath())));
}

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

MessageBox::MessageBox(const QString& text, BoxIcon icon, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(BoxCaption());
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
  const int wrap_width = std::max(1, screen_rect.width() / 2);
  const QRect text_rect = QFontMetrics(text_label_->font())
                              .boundingRect(QRect(0, 0, wrap_width, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
  // One pixel of slack keeps QLabel from wrapping a line that fits exactly.
  const QSize text_size(text_rect.width() + 1, std::max(text_rect.height(), QFontMetrics(text_label_->font()).height()));

  const int density = ScreenDensity(owner);
  const auto px = [density](int at_96) { return MulDivRounded(at_96, density, kMeasuresDensity); };
  const int horz_margin = px(kHorzMargin);
  const int vert_margin = px(kVertMargin);
  const int icon_size = px(kIconSize);
  const int button_width = px(kButtonWidth);
  const int button_height = px(kButtonHeight);

  int text_left = horz_margin;
  int content_height = text_size.height();
  if (icon == BoxIcon::Error) {
    auto* icon_label = new QLabel(this);
    icon_label->setObjectName(QStringLiteral("MessageIcon"));
    icon_label->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(icon_size, icon_size));
    icon_label->setGeometry(horz_margin, vert_margin, icon_size, icon_size);
    text_left += icon_size + px(kIconTextSpacing);
    content_height = std::max(content_height, icon_size);
  }
  text_label_->setGeometry(text_left, vert_margin, text_size.width(), text_size.height());

  const int client_width = std::max(text_left + text_size.width(), horz_margin + button_width) + horz_margin;
  const int button_top = vert_margin + content_height + px(kTextButtonSpacing);
  const int client_height = button_top + button_height + vert_margin;

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("OkButton"));
  ok_button_->setGeometry((client_width - button_width) / 2, button_top, button_width, button_height);
  ok_button_->setDefault(true);
  ok_button_->setAutoDefault(true);
  // "OK" is also the cancel button: every way of closing gives the same
  // result, which nobody reads.
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::reject);
  ok_button_->setFocus(Qt::OtherFocusReason);

  setFixedSize(client_width, client_height);
  screen_rect_ = screen_rect;
  // The frame counts: the box as the user sees it stands in the middle. The
  // window manager frames the box only as it maps it, too late to place it
  // without a visible jump, so the box is placed for the frame it expects.
  expected_frame_ = ExpectedFrameMargins(this, owner);
  CentreOnScreen(expected_frame_);
}

void MessageBox::CentreOnScreen(const QMargins& frame_margins) {
  // The centre of a rectangle of even size lies between two pixels; the
  // frame goes half a pixel up and left of it, as QRect::moveCenter does.
  QRect frame(QPoint(0, 0), size().grownBy(frame_margins));
  frame.moveCenter(screen_rect_.center());
  // The box itself is placed, not its frame: the window manager keeps it
  // there and draws the frame around it. (A move() would place the frame,
  // but only by margins that Qt may not know yet.)
  setGeometry(frame.marginsRemoved(frame_margins));
}

void MessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_in_frame_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  emit Boxes().Shown(this);
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
  // At its first exposure the box has its real frame; where that differs
  // from the one expected, the box moves to the middle once more.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() &&
      !placed_in_frame_) {
    placed_in_frame_ = true;
    windowHandle()->removeEventFilter(this);
    if (const QMargins frame = FrameMargins(this); frame != expected_frame_) CentreOnScreen(frame);
  }
  return QDialog::eventFilter(watched, event);
}

void MessageBox::Run() {
  Application* app = Application::Instance();
  if (app != nullptr && app->Ending()) return;
  if (app != nullptr) app->GetNative().BoxOpened(this);
  exec();
  if (app != nullptr) app->GetNative().BoxClosed(this);
  // The window below becomes active again, with the focus where it was;
  // a window manager would do the same, but not every platform has one.
  if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) owner->activateWindow();
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
  // A window manager turns Alt+F4 into a close request before the box sees
  // the key; where none does, the box honours the key itself.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    event->accept();
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace qt

namespace {

void ShowBox(std::string_view text, qt::BoxIcon icon) {
  // A box opened while the program ends closes at once: it need not be
  // built, nor its frame asked for.
  if (const Application* app = Application::Instance(); app != nullptr && app->Ending()) return;
  qt::MessageBox box(qt::ToQt(text), icon, qt::BoxOwner());
  box.Run();
}

}  // namespace

void ShowMessage(std::string_view text) { ShowBox(text, qt::BoxIcon::None); }

void ShowErrorBox(std::string_view text) { ShowBox(text, qt::BoxIcon::Error); }

}  // namespace forms

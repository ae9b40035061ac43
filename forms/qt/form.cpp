#include "forms/form.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QWindow>

#include <vector>

#include "forms/control_measures.h"
#include "forms/qt/classic_look.h"
#include "forms/qt/dialog_font.h"
#include "forms/qt/door.h"
#include "forms/qt/native_control.h"
#include "forms/qt/screen_density.h"
#include "forms/qt/text.h"
#include "forms/qt/window_frame.h"
#include "forms/tab_order.h"

namespace forms {
namespace qt {
namespace {

// The classic sizeable frame, a 4-pixel sizing border on each side and a
// 19-pixel caption bar: the frame assumed where the desktop does not say
// which frame it will draw.
constexpr int kFrameWidth = 4;
constexpr int kCaptionHeight = 19;

// The window: a scroll area whose widget is the client area, in which the
// window's own controls are made.
class FormWindow final : public QScrollArea {
  Q_OBJECT

 public:
  explicit FormWindow(Form& form) : form_(form) {
    UseClassicLook();
    setWindowFlags(Qt::Window);
    setFrameShape(QFrame::NoFrame);
    // The window itself never takes the focus; its controls do.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    client_->setBackgroundRole(QPalette::Window);
    client_->setFocusPolicy(Qt::NoFocus);
    client_->installEventFilter(this);
    setWidget(client_);
    viewport()->setBackgroundRole(QPalette::Window);
    focus_changed_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
  }
  ~FormWindow() override { disconnect(focus_changed_); }

  QWidget* Client() const { return client_; }
  QSize ScrollExtent() const { return extent_; }

  // The outer rectangle, frame included. The window manager is asked for
  // its frame before the window is shown; where it cannot say, the classic
  // frame is assumed, and the window is set right once it has been framed.
  void SetOuterBounds(const QRect& outer) {
    outer_ = outer;
    assumed_frame_ = ExpectedFrameMargins(this, nullptr);
    if (assumed_frame_.isNull())
      assumed_frame_ = QMargins(kFrameWidth, kFrameWidth + kCaptionHeight, kFrameWidth, kFrameWidth);
    frame_checked_ = false;
    // The client area is placed inside the frame; the window manager keeps
    // it there and draws the frame around it.
    setGeometry(outer_.marginsRemoved(assumed_frame_));
  }

 protected:
  bool focusNextPrevChild(bool next) override {
    Control* target = NextTabStop(form_, ControlOf(QApplication::focusWidget()), next);
    if (target == nullptr) return false;
    WidgetOf(*target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Keys that no control took do not scroll the window.
    event->ignore();
  }

  void showEvent(QShowEvent* event) override {
    QScrollArea::showEvent(event);
    if (!frame_checked_ && windowHandle() != nullptr) {
      frame_checked_ = true;
      // Where the desktop frames the window otherwise than assumed, the
      // client area takes the rest of the outer rectangle. Without a frame
      // (no window manager) the assumption stays.
      WhenFramed(this, [this](const QMargins& frame) {
        if (!frame.isNull() && frame != assumed_frame_) setGeometry(outer_.marginsRemoved(frame));
      });
    }
    if (shown_before_) return;
    shown_before_ = true;
    // The first tab stop takes the focus when the window first becomes active.
    if (focusWidget() != nullptr && focusWidget() != this) return;
    if (Control* first = NextTabStop(form_, nullptr, true)) WidgetOf(*first)->setFocus(Qt::ActiveWindowFocusReason);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == client_) {
      if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
        UpdateExtent();
      }
    } else if (watched->isWidgetType() && watched->parent() == client_) {
      switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
          UpdateExtent();
          break;
        default:
          break;
      }
    }
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  void UpdateExtent() {
    // The client area's child widgets are the window's own controls.
    std::vector<Rect> controls;
    for (QObject* child : client_->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget == nullptr || widget->isWindow()) continue;
      const QRect bounds = widget->geometry();
      controls.push_back(Rect{bounds.x(), bounds.y(), bounds.width(), bounds.height()});
    }
    const Size size = forms::ScrollExtent(controls);
    const QSize extent(size.width, size.height);
    if (extent == extent_) return;
    extent_ = extent;
    client_->setMinimumSize(extent_);
    // Lets the scroll area fit the client area and its scroll bars now.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &relayout);
  }

  void OnFocusChanged(QWidget* now) {
    if (now != nullptr && client_->isAncestorOf(now)) ensureWidgetVisible(now, 0, 0);
  }

  Form& form_;
  QWidget* client_ = nullptr;
  QSize extent_;
  bool shown_before_ = false;
  QMetaObject::Connection focus_changed_;
  // The outer rectangle asked for, and the frame that the client area was
  // placed for; corrected once at the first exposure after it is shown
  // where the real frame differs.
  QRect outer_;
  QMargins assumed_frame_;
  bool frame_checked_ = true;
};

FormWindow& WindowWidget(const Form& form) { return static_cast<FormWindow&>(*form.Native().Widget()); }

}  // namespace
}  // namespace qt

Form::Form(std::string_view name) {
  SetName(name);
  auto* window = new qt::FormWindow(*this);
  window->setObjectName(qt::ToQt(name));
  native_ = std::make_unique<NativeControl>(window, window->Client());
}

Form::~Form() {
  // The controls go first, while the widgets that hold theirs still exist.
  DestroyControls();
}

void Form::SetCaption(std::string_view caption) {
  caption_ = caption;
  qt::WindowWidget(*this).setWindowTitle(qt::ToQt(caption_));
}

void Form::SetBaseFont(const FontChoice& font) { qt::WindowWidget(*this).setFont(qt::MakeFont(font)); }

int Form::ScreenDensity() const { return qt::ScreenDensity(&qt::WindowWidget(*this)); }

void Form::SetOuterBounds(int left, int top, int width, int height) {
  qt::WindowWidget(*this).SetOuterBounds(QRect(left, top, width, height));
}

Size Form::ScrollExtent() const {
  const QSize extent = qt::WindowWidget(*this).ScrollExtent();
  return Size{extent.width(), extent.height()};
}

void Form::Show() { qt::WindowWidget(*this).show(); }

Control* Form::FocusedControl() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || !qt::WindowWidget(*this).isAncestorOf(focused)) return nullptr;
  return qt::ControlOf(focused);
}

NativeControl& Form::NativeParent() const { return *native_; }

}  // namespace forms

#include "form.moc"

#include "forms/application.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>

#if defined(FORMS_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include "budget/decimal_mark.h"
#include "forms/message_box.h"

namespace forms {

QString ApplicationTitleFromPath(QStringView path) {
  const qsizetype last_separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QStringView name = path.mid(last_separator + 1);
  if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name = name.left(dot);
  if (name.isEmpty()) return {};
  return name.left(1).toString() + name.mid(1).toString().toLower();
}

namespace {

// The signals by which a Unix session, a terminal or a service manager tell
// a program to end. Their handler only writes the signal's number into a
// socket; the event loop reads it and ends the program in an orderly way.
constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};
int g_signal_fds[2] = {-1, -1};

extern "C" void OnEndSignalAsync(int signal_number) {
  const char byte = static_cast<char>(signal_number);
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t written = ::write(g_signal_fds[0], &byte, 1);
  errno = saved_errno;
}

}  // namespace

#if defined(FORMS_HAVE_XCB)
// While a box is open, Qt drops a close request for the main window, which
// the box blocks. On X11 such a request (the close command of a taskbar or of
// the window manager) is a WM_DELETE_WINDOW message; seen for a window that
// is not a box while a box is open, it tells the program to end.
class Application::CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(Application& app, xcb_connection_t* connection) : app_(app) {
    wm_protocols_ = InternAtom(connection, "WM_PROTOCOLS");
    wm_delete_window_ = InternAtom(connection, "WM_DELETE_WINDOW");
  }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type != "xcb_generic_event_t" || !app_.AnyBoxOpen()) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client_message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client_message->format != 32 || client_message->type != wm_protocols_ ||
        client_message->data.data32[0] != wm_delete_window_)
      return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<MessageBox*>(w) != nullptr && w->internalWinId() == client_message->window)
        return false;  // the box's own close box: the box closes itself
    }
    app_.RequestEnd();
    return true;
  }

 private:
  static xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
  }

  Application& app_;
  xcb_atom_t wm_protocols_ = XCB_ATOM_NONE;
  xcb_atom_t wm_delete_window_ = XCB_ATOM_NONE;
};
#else
class Application::CloseRequestFilter {};
#endif

namespace {

// The layer fits a window to the screen's density itself, as the classic
// desktop does (forms/density.h): the base font's height follows the density
// and positions and sizes follow the font's text height, each rounded to whole
// pixels, while the window's outer size stays as stored. Qt's own scaling
// would instead multiply every coordinate by the density over 96 on top of
// that, grow the outer size, and draw the bitmap dialog face at fractional
// positions, which spaces its letters raggedly. A rounding policy does not
// help: rounded down it still doubles everything from 192 pixels per inch
// on, and the layer would then see a density of 96 and fit nothing. So the
// scaling is switched off, before the application object exists, because the
// platform reads the setting while it starts; a global zoom that the user
// asks for by QT_SCALE_FACTOR still applies. Returns `argc`, so that this can
// run before the base class is constructed.
int& WithOwnDensityScaling(int& argc) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(WithOwnDensityScaling(argc), argv) {
  title_ = ApplicationTitleFromPath(applicationFilePath());
  // The title names the program to the desktop: the class of its windows,
  // which the desktop entry's StartupWMClass matches.
  setApplicationName(title_);
  ListenForEndSignals();
#if defined(FORMS_HAVE_XCB)
  if (auto* x11 = nativeInterface<QNativeInterface::QX11Application>(); x11 != nullptr && x11->connection() != nullptr) {
    close_request_filter_ = std::make_unique<CloseRequestFilter>(*this, x11->connection());
    installNativeEventFilter(close_request_filter_.get());
  }
#endif
}

Application::~Application() {
#if defined(FORMS_HAVE_XCB)
  if (close_request_filter_) removeNativeEventFilter(close_request_filter_.get());
#endif
  if (signal_notifier_ != nullptr) {
    for (int signal_number : kEndSignals) ::signal(signal_number, SIG_DFL);
    delete signal_notifier_;
    ::close(g_signal_fds[0]);
    ::close(g_signal_fds[1]);
    g_signal_fds[0] = g_signal_fds[1] = -1;
  }
}

Application* Application::Instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

void Application::ListenForEndSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_fds) != 0) return;
  signal_notifier_ = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read);
  connect(signal_notifier_, &QSocketNotifier::activated, this, &Application::OnEndSignal);
  struct sigaction action {};
  action.sa_handler = OnEndSignalAsync;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kEndSignals) ::sigaction(signal_number, &action, nullptr);
}

void Application::OnEndSignal() {
  char bytes[16];
  while (::read(g_signal_fds[1], bytes, sizeof bytes) > 0) {
  }
  RequestEnd();
}

void Application::RequestEnd() {
  ending_ = true;
  // Each box's nested loop ends with the box, so control returns into the
  // handler that showed it; the main loop returns once that handler has run
  // to its end.
  const auto boxes = open_boxes_;
  for (const QPointer<MessageBox>& box : boxes) {
    if (box) box->reject();
  }
  QCoreApplication::exit(0);
}

void Application::BoxOpened(MessageBox* box) { open_boxes_.append(box); }

void Application::BoxClosed(MessageBox* box) {
  open_boxes_.removeIf([box](const QPointer<MessageBox>& p) { return p.isNull() || p == box; });
}

bool Application::AnyBoxOpen() const {
  return std::any_of(open_boxes_.begin(), open_boxes_.end(), [](const QPointer<MessageBox>& p) { return !p.isNull(); });
}

bool Application::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
      // The platform's notice that the user's regional settings changed.
      // It arrives through whichever loop runs, a box's nested one included.
      budget::ReadDecimalMark();
      break;
    case QEvent::Quit:
      // The session ends (or the last window closed): end in order, also
      // while a box is open, which would otherwise refuse to let Qt close it.
      RequestEnd();
      return true;
    default:
      break;
  }
  return QApplication::event(event);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowEscapedError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowEscapedError(QStringLiteral("Unknown exception"));
  }
  return false;
}

void Application::ShowEscapedError(const QString& message) { ShowErrorBox(message); }

}  // namespace forms

#include "forms/application.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>

#include "forms/message_box.h"
#include "forms/qt/application_native.h"
#include "forms/qt/message_box.h"
#include "forms/qt/text.h"
#include "forms/qt/x11_desktop.h"
#include "forms/toolkit.h"

namespace forms {

std::string ProgramPath() { return qt::ToUtf8(QCoreApplication::applicationFilePath()); }

qt::ProgramOnlyArguments::ProgramOnlyArguments(const char* program_path)
    : path_(program_path != nullptr ? program_path : "") {
  argv_[0] = path_.data();
}

namespace {

Application* g_instance = nullptr;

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
// asks for by QT_SCALE_FACTOR still applies. Returns `program_path`, so that
// this can run before the base classes are constructed.
const char* WithOwnDensityScaling(const char* program_path) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return program_path;
}

}  // namespace

Application::Native::Native(Application& owner, int argc, char** argv)
    : ProgramOnlyArguments(WithOwnDensityScaling(argc > 0 ? argv[0] : nullptr)),
      QApplication(argc_, argv_),
      owner_(owner) {
  ListenForEndSignals();
  close_request_filter_ = qt::MakeCloseRequestFilter([this] { return owner_.EndIfBoxOpen(); });
  if (close_request_filter_) installNativeEventFilter(close_request_filter_.get());
}

Application::Native::~Native() {
  if (close_request_filter_) removeNativeEventFilter(close_request_filter_.get());
  if (signal_notifier_ != nullptr) {
    for (int signal_number : kEndSignals) ::signal(signal_number, SIG_DFL);
    delete signal_notifier_;
    ::close(g_signal_fds[0]);
    ::close(g_signal_fds[1]);
    g_signal_fds[0] = g_signal_fds[1] = -1;
  }
}

void Application::Native::ListenForEndSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_fds) != 0) return;
  signal_notifier_ = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read);
  connect(signal_notifier_, &QSocketNotifier::activated, this, [this] { OnEndSignal(); });
  struct sigaction action {};
  action.sa_handler = OnEndSignalAsync;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kEndSignals) ::sigaction(signal_number, &action, nullptr);
}

void Application::Native::OnEndSignal() {
  char bytes[16];
  while (::read(g_signal_fds[1], bytes, sizeof bytes) > 0) {
  }
  owner_.RequestEnd();
}

bool Application::Native::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
      // The platform's notice that the user's regional settings changed.
      // It arrives through whichever loop runs, a box's nested one included.
      owner_.SettingsChanged();
      break;
    case QEvent::Quit:
      // The session ends (or the last window closed): end in order, also
      // while a box is open, which would otherwise refuse to let Qt close it.
      owner_.RequestEnd();
      return true;
    default:
      break;
  }
  return QApplication::event(event);
}

bool Application::Native::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
  }
  return false;
}

Application::Application(int& argc, char** argv) {
  native_ = std::make_unique<Native>(*this, argc, argv);
  title_ = ApplicationTitleFromPath(ProgramPath());
  // The title names the program to the desktop: the class of its windows,
  // which the desktop entry's StartupWMClass matches.
  QCoreApplication::setApplicationName(qt::ToQt(title_));
  // The program's icon, embedded as the resource MAINICON where the program
  // has one, stands for it in the task switcher and on every window. Read
  // as a PNG picture and nothing else: QIcon would name the type of a file
  // without a suffix by the MIME database, which costs the start some
  // 600 KiB, and a reader that may guess the type offers the file to every
  // image plugin first, loading them all (and libjpeg) to decode one PNG.
  if (const QString icon = QStringLiteral(":/MAINICON"); QFile::exists(icon)) {
    QImageReader reader(icon, "PNG");
    reader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
  }
  g_instance = this;
}

Application::~Application() {
  if (g_instance == this) g_instance = nullptr;
}

Application* Application::Instance() { return g_instance; }

int Application::Run() {
  native_->exec();
  // However the loop ended (the main window closed, the session or a signal
  // ended it), the program ends normally.
  return 0;
}

void Application::RequestEnd() {
  ending_ = true;
  // Each box's nested loop ends with the box, so control returns into the
  // handler that showed it; the main loop returns once that handler has run
  // to its end.
  qt::CloseOpenBoxes();
  QCoreApplication::exit(0);
}

}  // namespace forms

// The application object: the event loop, the application title, the
// default error box and the orderly end of the program.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <memory>

class QSocketNotifier;

namespace forms {

class MessageBox;

// The application title from the full path of the program file: what follows
// the last "/" or "\" (all of it where there is none), cut before its first
// ".", with every character after the first in lower case and the first as
// it was. "C:\Tools\LINK.Budget.EXE" gives "Link", "x.y.z.exe" gives "x".
QString ApplicationTitleFromPath(QStringView path);

class Application : public QApplication {
  Q_OBJECT

 public:
  // Derives the title from the program file, makes it the application name
  // (and so the class of every window, by which a desktop ties the windows to
  // the program's menu entry) and starts listening for the requests to end.
  // Qt's own density scaling is switched off for the whole process: the
  // layer fits its windows to the screen's density itself.
  Application(int& argc, char** argv);
  ~Application() override;

  // The running application, or nullptr while none of this class exists.
  static Application* Instance();

  const QString& Title() const { return title_; }

  // Whether the program has been told to end.
  bool Ending() const { return ending_; }

  // Tells the program to end, as the session's end or SIGTERM do: every open
  // box closes as if cancelled, a box that a handler opens from now on closes
  // at once, and the main loop returns 0 as soon as control comes back to it.
  void RequestEnd();

  // Delivers the event; an exception that escapes the handler is shown in
  // the default error box and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

  // Open boxes register here, so that a request to end can close them.
  void BoxOpened(MessageBox* box);
  void BoxClosed(MessageBox* box);
  bool AnyBoxOpen() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void ListenForEndSignals();
  void OnEndSignal();
  void ShowEscapedError(const QString& message);

  QString title_;
  bool ending_ = false;
  QList<QPointer<MessageBox>> open_boxes_;
  QSocketNotifier* signal_notifier_ = nullptr;
  class CloseRequestFilter;
  std::unique_ptr<CloseRequestFilter> close_request_filter_;
};

}  // namespace forms

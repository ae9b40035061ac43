// The application object on Qt: a QApplication that ends the program in
// order, shows escaped errors and passes the settings change on.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

#include "forms/application.h"

class QAbstractNativeEventFilter;
class QSocketNotifier;

namespace forms {

namespace qt {

// The command line that Qt is given: the program's path alone. The program
// takes no options, so none of Qt's own (-title, -geometry, -platform...)
// may reach it; Qt's environment variables still apply. A base of Native,
// made before QApplication, which keeps a reference to it for its life.
class ProgramOnlyArguments {
 protected:
  explicit ProgramOnlyArguments(const char* program_path);

  int argc_ = 1;
  std::string path_;
  char* argv_[2] = {nullptr, nullptr};
};

}  // namespace qt

class Application::Native final : private qt::ProgramOnlyArguments, public QApplication {
 public:
  // Qt's own density scaling is switched off for the whole process: the
  // layer fits its windows to the screen's density itself. Of `argv` only
  // the program's path (argv[0]) is passed on.
  Native(Application& owner, int argc, char** argv);
  ~Native() override;

  // Delivers the event; an exception that escapes the handler is shown in
  // the default error box and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  void ListenForEndSignals();
  void OnEndSignal();

  Application& owner_;
  QSocketNotifier* signal_notifier_ = nullptr;
  std::unique_ptr<QAbstractNativeEventFilter> close_request_filter_;
};

}  // namespace forms

// The application object on Qt: a QApplication that ends the program in
// order, shows escaped errors and passes the settings change on.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>

#include <memory>

#include "forms/application.h"

class QAbstractNativeEventFilter;
class QSocketNotifier;

namespace forms {

namespace qt {
class MessageBox;
}

class Application::Native final : public QApplication {
 public:
  // Qt's own density scaling is switched off for the whole process: the
  // layer fits its windows to the screen's density itself.
  Native(Application& owner, int& argc, char** argv);
  ~Native() override;

  // Delivers the event; an exception that escapes the handler is shown in
  // the default error box and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

  // Open boxes register here, so that a request to end can close them.
  void BoxOpened(qt::MessageBox* box);
  void BoxClosed(qt::MessageBox* box);
  bool AnyBoxOpen() const;
  // Closes every open box as if cancelled.
  void RejectOpenBoxes();

 protected:
  bool event(QEvent* event) override;

 private:
  void ListenForEndSignals();
  void OnEndSignal();

  Application& owner_;
  QList<QPointer<qt::MessageBox>> open_boxes_;
  QSocketNotifier* signal_notifier_ = nullptr;
  std::unique_ptr<QAbstractNativeEventFilter> close_request_filter_;
};

}  // namespace forms

// Drives a message box from inside its own nested loop: the test code runs
// once the box is up, and a guard closes a box that the test failed to close,
// so that a fault shows as a failed check and not as a hung test.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "forms/message_box.h"

namespace box_driver {

struct Outcome {
  bool action_ran = false;
  bool guard_closed_box = false;
};

// Calls `show` (which opens a box and returns when it is closed), running
// `action` with the box as soon as it is shown and active.
inline Outcome WhileBoxOpen(const std::function<void()>& show, const std::function<void(forms::MessageBox*)>& action,
                            int guard_ms = 3000) {
  Outcome outcome;
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [&outcome, poll, action] {
    auto* box = qobject_cast<forms::MessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll->stop();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(box);
    outcome.action_ran = true;
    action(box);
  });
  auto* guard = new QTimer;
  guard->setSingleShot(true);
  QObject::connect(guard, &QTimer::timeout, [&outcome] {
    if (auto* box = qobject_cast<forms::MessageBox*>(QApplication::activeModalWidget())) {
      outcome.guard_closed_box = true;
      box->reject();
    }
  });
  poll->start();
  guard->start(guard_ms);
  show();
  delete poll;
  delete guard;
  return outcome;
}

}  // namespace box_driver

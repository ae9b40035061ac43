// Drives a message box from inside its own nested loop: the test code runs
// once the box is shown and active, and a guard closes a box that the test
// failed to close, so that a fault shows as a failed check and not as a hung
// test.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "forms/qt/door.h"

namespace box_driver {

// How long a shown box may take to become active: generous, for a busy
// machine.
inline constexpr int kActiveWaitMs = 10000;
// The guard starts when the box is shown and outlasts every wait inside it:
// the wait for the box to become active and a QTRY_* (5 s) in the action.
inline constexpr int kGuardMs = 30000;

// Waits until `box` is the active window, as the desktop makes it once it is
// shown; false if it is gone first or the wait ran out. (QTest's
// qWaitForWindowActive does not do: a box counts as active there while the
// window it belongs to is.)
inline bool WaitUntilActive(const QPointer<forms::qt::MessageBox>& box) {
  return QTest::qWaitFor([&] { return box.isNull() || QApplication::activeWindow() == box; }, kActiveWaitMs) &&
         !box.isNull();
}

struct Outcome {
  bool action_ran = false;
  bool guard_closed_box = false;
};

// Calls `show` (which opens a box and returns when it is closed), running
// `action` with the first box that it shows as soon as that box is active.
inline Outcome WhileBoxOpen(const std::function<void()>& show,
                            const std::function<void(forms::qt::MessageBox*)>& action) {
  Outcome outcome;
  // Ends the connections, and drops an action still queued, on return.
  QObject context;
  QPointer<forms::qt::MessageBox> driven;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &context, [&] {
    if (driven && driven->isVisible()) {
      outcome.guard_closed_box = true;
      driven->reject();
    }
  });
  QObject::connect(&forms::qt::Boxes(), &forms::qt::BoxSignals::Shown, &context, [&](forms::qt::MessageBox* box) {
    if (driven) return;
    driven = box;
    guard.start(kGuardMs);
    // Queued: the action runs in the box's own loop, once showing is done.
    QMetaObject::invokeMethod(
        &context,
        [&] {
          if (!WaitUntilActive(driven)) {
            // Keys meant for it would reach the window below: the action
            // does not run, which the test sees.
            if (driven) driven->reject();
            return;
          }
          outcome.action_ran = true;
          action(driven);
        },
        Qt::QueuedConnection);
  });
  show();
  return outcome;
}

}  // namespace box_driver

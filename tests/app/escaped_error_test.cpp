// An exception that escapes an event handler: the error box shows it, and
// the program goes on handling events.
#include <QLabel>
#include <QTest>

#include <stdexcept>

#include "app_test_main.h"
#include "box_driver.h"
#include "forms/application.h"
#include "forms/qt/door.h"

namespace {

// Numbers taken from Qt at run time, so that neither event can be mistaken for one of Qt's own.
const QEvent::Type kThrowEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCountEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A receiver whose handler fails on one kind of event and counts another.
class FailingReceiver : public QObject {
 public:
  int counted = 0;
  bool event(QEvent* e) override {
    if (e->type() == kThrowEvent) throw std::runtime_error("Сбой обработчика");
    if (e->type() == kCountEvent) {
      ++counted;
      return true;
    }
    return QObject::event(e);
  }
};

}  // namespace

// Both rows raise the same failure, once delivered directly and once through the event queue, and
// expect the same box.
class EscapedErrorTest : public QObject {
  Q_OBJECT

 private slots:
  void showsErrorBoxAndGoesOn_data() {
    QTest::addColumn<bool>("posted");
    QTest::newRow("sent") << false;
    QTest::newRow("posted-through-the-loop") << true;
  }
  void showsErrorBoxAndGoesOn() {
    QFETCH(bool, posted);
    FailingReceiver receiver;
    QString caption;
    QString text;
    bool has_icon = false;
    const auto outcome = box_driver::WhileBoxOpen(
        [&] {
          // The queue takes ownership of a posted event and deletes it, hence the new; a sent
          // event stays the caller's and can live on the stack.
          if (posted) {
            QCoreApplication::postEvent(&receiver, new QEvent(kThrowEvent));
            QCoreApplication::processEvents();
          } else {
            QEvent failing(kThrowEvent);
            QCoreApplication::sendEvent(&receiver, &failing);
          }
        },
        [&](forms::qt::MessageBox* box) {
          // Everything is copied out before reject() ends the box, as the checks run only after it
          // has closed.
          caption = box->windowTitle();
          text = box->TextLabel()->text();
          for (const QLabel* label : box->findChildren<QLabel*>()) has_icon = has_icon || !label->pixmap().isNull();
          box->reject();
        });
    // Checked first: if the action never ran, the caption and text are still empty and their
    // checks would say little about the cause.
    QVERIFY(outcome.action_ran);
    QCOMPARE(caption, QString::fromStdString(forms::Application::Instance()->Title()));
    QCOMPARE(text, QStringLiteral("Сбой обработчика"));
    QVERIFY(has_icon);

    // The same receiver must still be served after its failure. The count is exactly 1, since the
    // throwing event leaves the handler before the counter.
    QCoreApplication::postEvent(&receiver, new QEvent(kCountEvent));
    QCoreApplication::processEvents();
    QCOMPARE(receiver.counted, 1);
  }
};

FORMS_APP_TEST_MAIN(EscapedErrorTest)
#include "escaped_error_test.moc"

// The message box: how it closes, what it shows, where it stands, and that
// the window below it takes no input while it is open.
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "app_test_main.h"
#include "box_driver.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "forms/push_button.h"
#include "forms/qt/door.h"
#include "qt_keys.h"
#include "window_cases.h"

namespace {

// A stand-in for the main window: one button that counts its clicks.
class StandInWindow : public forms::Form {
 public:
  // The click handler captures this, so it counts into the very object it was set on; the test
  // class keeps that object behind a unique_ptr, where its address does not change.
  StandInWindow() : forms::Form("StandIn") {
    SetCaption("Stand-in");
    button = new forms::PushButton(*this, "Count");
    button->SetBounds({10, 10, 100, 30});
    button->SetCaption("Count");
    button->SetTabOrder(0);
    button->SetOnClick([this] { ++clicks; });
    // The button's bounds end well inside 300 x 200, so a click sent through the window has the
    // button's centre to land on.
    forms::qt::WindowOf(*this)->resize(300, 200);
  }
  forms::PushButton* button = nullptr;
  int clicks = 0;
};

using BoxAction = std::function<void(forms::qt::MessageBox*)>;

// The target is looked up at the moment of the call, so a widget must hold the focus by then.
// While a box is open and active, that is a widget of the box.
void PressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A key of the table, with its modifiers, to what has the focus.
void PressOnFocus(const window_cases::KeyPress& press) {
  const qt_keys::QtKey key = qt_keys::ToQt(press);
  PressOnFocus(key.key, key.modifiers);
}

// A click as the platform delivers it, to the window and not straight to the
// widget, so that modality applies to it.
void ClickThroughWindowSystem(QWidget* target) {
  // The position is given in the window's coordinates, hence the mapping of the target's centre.
  // The window handle exists only once the window has been shown.
  QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    target->mapTo(target->window(), target->rect().center()));
}

QString Title() { return QString::fromStdString(forms::Application::Instance()->Title()); }

}  // namespace

// Makes BoxAction known to Qt's meta-type system, through which a test table stores its columns
// and QFETCH reads them back. The macro specialises a Qt template, so it stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(BoxAction)

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each table row, so the click count starts at
  // 0 every time.
  void init() {
    window_ = std::make_unique<StandInWindow>();
    window_->Show();
    // Focus and key checks mean something only in an active window. If the wait runs out, the
    // failed check keeps the test function from running.
    QVERIFY(QTest::qWaitForWindowActive(forms::qt::WindowOf(*window_), box_driver::kActiveWaitMs));
  }
  void cleanup() { window_.reset(); }

  void closesOnlyByItsWays_data() {
    QTest::addColumn<BoxAction>("action");
    QTest::addColumn<bool>("closes");
    for (const window_cases::BoxClose& way : window_cases::BoxCloses()) {
      BoxAction action;
      switch (way.way) {
        case window_cases::BoxWay::kKey:
          // The press is copied into the action, which runs only after this function has returned.
          action = [press = way.press](forms::qt::MessageBox*) { PressOnFocus(press); };
          break;
        case window_cases::BoxWay::kCloseBox: action = [](forms::qt::MessageBox* box) { box->close(); }; break;
        case window_cases::BoxWay::kClickOk:
          action = [](forms::qt::MessageBox* box) { QTest::mouseClick(box->OkButton(), Qt::LeftButton); };
          break;
      }
      QTest::newRow(way.tag.c_str()) << action << way.closes;
    }
  }
  // The first function opens the box and the second acts on it while it is open. The visibility is
  // noted inside and judged afterwards, when the box is gone.
  void closesOnlyByItsWays() {
    QFETCH(BoxAction, action);
    QFETCH(bool, closes);
    bool still_open_after_action = false;
    const auto outcome = box_driver::WhileBoxOpen([] { forms::ShowMessage("Проверка"); },
                                                  [&](forms::qt::MessageBox* box) {
                                                    action(box);
                                                    // Handles what the action left queued, so that a
                                                    // close which takes effect a little later is still
                                                    // seen on the next line.
                                                    QCoreApplication::processEvents();
                                                    still_open_after_action = box->isVisible();
                                                    // A row that must not close the box leaves it open,
                                                    // and it has to be ended here. A row that should
                                                    // have closed it gets no such help, so a failure
                                                    // there is not hidden.
                                                    if (!closes) box->reject();
                                                  });
    // For a closing row the flag starts at false, which is also the value expected below; only
    // this check tells a real close from an action that never ran.
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
    QCOMPARE(still_open_after_action, !closes);
    // With the box gone, no modal widget may be left to block the window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // A failed check inside the function given to WhileBoxOpen returns from that function only,
  // before the reject at its end. The checks after the call still run then, on a test already
  // marked as failed.
  void showsTitleTextAndOneDefaultButtonWithoutIcon() {
    const auto outcome = box_driver::WhileBoxOpen([] { forms::ShowMessage("Текст <b>как есть</b>"); },
                             [](forms::qt::MessageBox* box) {
                               QCOMPARE(box->windowTitle(), Title());
                               // The tags must come back as typed characters: text taken as rich
                               // text would show bold words instead.
                               QCOMPARE(box->TextLabel()->text(), QStringLiteral("Текст <b>как есть</b>"));
                               QCOMPARE(box->TextLabel()->textFormat(), Qt::PlainText);
                               // Qt keeps a font for the label class of its own message box; the
                               // box has to use the same one.
                               QCOMPARE(box->TextLabel()->font(), QApplication::font("QMessageBoxLabel"));
                               const auto buttons = box->findChildren<QPushButton*>();
                               // Also guards the lines below: on a count of 0 the check returns
                               // before front() is called on an empty list.
                               QCOMPARE(buttons.size(), 1);
                               QCOMPARE(buttons.front()->text(), QStringLiteral("OK"));
                               QVERIFY(buttons.front()->isDefault());
                               QCOMPARE(QApplication::focusWidget(), buttons.front());
                               for (const QLabel* label : box->findChildren<QLabel*>())
                                 QVERIFY(label->pixmap().isNull());
                               QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                               const Qt::WindowFlags flags = box->windowFlags();
                               QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
                               QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
                               QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
                               // Equal smallest and largest sizes mean that the user cannot resize
                               // the box.
                               QCOMPARE(box->minimumSize(), box->maximumSize());
                               box->reject();
                             });
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
  }

  void wrapsAtHalfTheScreenAndStandsCentred_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<int>("min_lines");
    for (const window_cases::BoxText& row : window_cases::BoxTexts())
      QTest::newRow(row.tag.c_str()) << QString::fromStdString(row.text) << row.wraps << row.min_lines;
  }
  void wrapsAtHalfTheScreenAndStandsCentred() {
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    QFETCH(int, min_lines);
    const auto outcome = box_driver::WhileBoxOpen([&] { forms::ShowMessage(text.toStdString()); },
                             [&](forms::qt::MessageBox* box) {
                               const QRect screen = forms::qt::WindowOf(*window_)->screen()->geometry();
                               const QLabel* label = box->TextLabel();
                               const int half = screen.width() / 2;
                               const int line_height = QFontMetrics(label->font()).height();
                               // Halving drops a fraction, so one pixel is allowed: on a screen
                               // 1367 wide, half is 683 and a label of 684 still passes.
                               QVERIFY(label->width() <= half + 1);
                               // A label taller than one line of its font counts as wrapped, and
                               // the row says which is expected. The message prints the measures,
                               // since they depend on the machine's font and screen.
                               QVERIFY2((label->height() > line_height) == wraps,
                                        qPrintable(QStringLiteral("text %1 x %2, lines of %3, screen %4 wide")
                                                       .arg(label->width())
                                                       .arg(label->height())
                                                       .arg(line_height)
                                                       .arg(screen.width())));
                               QVERIFY(label->height() >= min_lines * line_height);
                               // Wrapped at the half, not at some narrower measure.
                               if (wraps) QVERIFY(label->width() > half * 2 / 3);
                               // Every line fits the label: nothing of the text is cut.
                               const QRect needed = QFontMetrics(label->font())
                                                        .boundingRect(QRect(0, 0, label->width(), 0),
                                                                      Qt::TextWordWrap, text);
                               QVERIFY(needed.height() <= label->height());
                               QVERIFY(box->rect().contains(label->geometry()));
                               // An odd width cannot stand exactly in the middle of an even one. A
                               // frame 301 wide at 810 on a 1920 screen has its centre at 960
                               // against the screen's 959, hence the pixel of tolerance.
                               QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
                               QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
                               box->reject();
                             });
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
  }

  void windowBelowTakesNoInputWhileOpen() {
    const auto outcome = box_driver::WhileBoxOpen([] { forms::ShowMessage("Ждите"); },
                             [this](forms::qt::MessageBox* box) {
                               ClickThroughWindowSystem(forms::qt::WidgetOf(*window_->button));
                               // Gives a click still in the queue its chance to arrive before the
                               // count is read.
                               QCoreApplication::processEvents();
                               QCOMPARE(window_->clicks, 0);
                               box->reject();
                             });
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
    // The same click counts once the box is gone, so the check above means
    // something.
    ClickThroughWindowSystem(forms::qt::WidgetOf(*window_->button));
    QCOMPARE(window_->clicks, 1);
  }

  void focusReturnsToTheWindow() {
    // Puts the focus in a known place before the box takes it, so the last checks know where it
    // must return.
    window_->button->SetFocus();
    const auto outcome = box_driver::WhileBoxOpen([] { forms::ShowMessage("Фокус"); },
                             [](forms::qt::MessageBox*) { PressOnFocus(Qt::Key_Escape); });
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
    // The desktop may activate the window some time after the box closes, so this check is retried
    // until the time runs out. The focus is compared only after it.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), forms::qt::WindowOf(*window_), box_driver::kActiveWaitMs);
    QCOMPARE(QApplication::focusWidget(), forms::qt::WidgetOf(*window_->button));
    QVERIFY(window_->button->Focused());
  }

 private:
  // Built by init and dropped by cleanup, so a test body and its lambdas may use it without a null
  // check.
  std::unique_ptr<StandInWindow> window_;
};

FORMS_APP_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"

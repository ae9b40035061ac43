// The decimal mark follows a change of the regional settings that reaches
// the application as a locale-change event, also while a box is open: the
// application's settings hook is wired to the mark as the program's entry
// wires it.
//
// The locale with a comma is compiled into the build tree by a CTest
// fixture (LOCPATH points there), so the test needs no locale installed.
#include <QTest>

#include <cstdlib>

#include "app_test_main.h"
#include "box_driver.h"
#include "budget/decimal_mark.h"
#include "forms/application.h"
#include "forms/message_box.h"
#include "forms/qt/door.h"

namespace {

constexpr char kCommaLocale[] = "ru_RU.UTF-8";

void UseLocale(const char* name) { ::setenv("LC_ALL", name, 1); }

}  // namespace

class LocaleChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    forms::Application::Instance()->SetOnSettingsChange([] { budget::ReadDecimalMark(); });
    UseLocale(kCommaLocale);
    budget::ReadDecimalMark();
    if (budget::DecimalMark() != ',')
      QSKIP("locale ru_RU.UTF-8 could not be loaded (set LOCPATH, or generate it)");
  }
  void init() {
    UseLocale("C");
    budget::ReadDecimalMark();
    QCOMPARE(budget::DecimalMark(), '.');
  }

  void rereadsOnLocaleChangeEvent_data() {
    QTest::addColumn<bool>("posted");
    QTest::newRow("sent") << false;
    QTest::newRow("posted") << true;
  }
  void rereadsOnLocaleChangeEvent() {
    QFETCH(bool, posted);
    UseLocale(kCommaLocale);
    // The new settings count only from the notice on.
    QCOMPARE(budget::DecimalMark(), '.');
    if (posted) {
      QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
      QCoreApplication::processEvents();
    } else {
      QEvent change(QEvent::LocaleChange);
      QCoreApplication::sendEvent(qApp, &change);
    }
    QCOMPARE(budget::DecimalMark(), ',');
  }

  void rereadsWhileBoxIsOpen() {
    char mark_inside_box = '?';
    const auto outcome = box_driver::WhileBoxOpen([] { forms::ShowMessage("Смена настроек"); },
                                                  [&](forms::qt::MessageBox* box) {
                                                    UseLocale(kCommaLocale);
                                                    QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
                                                    // Served by the box's nested loop, in the order posted.
                                                    QMetaObject::invokeMethod(
                                                        box,
                                                        [&mark_inside_box, box] {
                                                          mark_inside_box = budget::DecimalMark();
                                                          box->reject();
                                                        },
                                                        Qt::QueuedConnection);
                                                  });
    QVERIFY(outcome.action_ran);
    QVERIFY(!outcome.guard_closed_box);
    QCOMPARE(mark_inside_box, ',');
  }

  void cleanupTestCase() {
    UseLocale("C");
    budget::ReadDecimalMark();
  }
};

FORMS_APP_TEST_MAIN(LocaleChangeTest)
#include "locale_change_test.moc"

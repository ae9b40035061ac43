// What a screen reader learns of the window: each field and result label
// with its row's caption and its value, and each new verdict.
#include <QAccessible>
#include <QTest>

#include "window_fixture.h"

using window_fixture::Find;
using window_fixture::FromUtf8;
using window_fixture::WidgetOf;

namespace {

QList<QPair<QObject*, QAccessible::Event>> g_events;

void RecordEvent(QAccessibleEvent* event) { g_events.append({event->object(), event->type()}); }

}  // namespace

class WindowAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanup() { form_.reset(); }

  void NameAndValue_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    for (const window_cases::SpokenControl& c : window_cases::SpokenAtStart())
      QTest::newRow(c.control.c_str()) << FromUtf8(c.control) << FromUtf8(c.name) << FromUtf8(c.value);
  }
  void NameAndValue() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Find<QWidget>(*form_, control));
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->text(QAccessible::Value), value);
  }

  void ResultValueFollowsTheCalculation() {
    form_->Edit3->SetText("40");
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(WidgetOf(*form_->Label30));
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("10"));
    QAccessibleInterface* verdict = QAccessible::queryAccessibleInterface(WidgetOf(*form_->Label17));
    QCOMPARE(verdict->role(), QAccessible::StatusBar);
    QCOMPARE(verdict->text(QAccessible::Name), FromUtf8(form_->Label17->Text()));
  }

  void NewVerdictIsAnnounced() {
    // Events reach a handler only while a screen reader's bridge is active;
    // the offscreen platform has none.
    QAccessible::setActive(true);
    if (!QAccessible::isActive()) QSKIP("no accessibility bridge on this platform");
    QAccessible::installUpdateHandler(&RecordEvent);
    g_events.clear();
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QAccessible::installUpdateHandler(nullptr);
    QVERIFY(g_events.contains(qMakePair(static_cast<QObject*>(WidgetOf(*form_->Label17)), QAccessible::NameChanged)));
  }

  void NothingShownChanges() {
    // The spoken captions live beside the window: no text on screen moves.
    QCOMPARE(FromUtf8(form_->Label30->Text()), QStringLiteral("0"));
    QCOMPARE(WidgetOf(*form_->Label30)->geometry(), QRect(347, 80, 6, 13));
    QCOMPARE(FromUtf8(form_->Edit3->Text()), QStringLiteral("0"));
    QVERIFY(WidgetOf(*form_->Edit3)->toolTip().isEmpty());
    QVERIFY(WidgetOf(*form_->Label17)->toolTip().isEmpty());
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowAccessibilityTest)
#include "accessibility_test.moc"

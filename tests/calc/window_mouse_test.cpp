// The mouse on the window: the wavelength and xWDM presets, a press released
// outside, a double-click, and a click into a field.
#include <QApplication>
#include <QTest>

#include "window_fixture.h"

using window_fixture::Find;
using window_fixture::FocusName;

namespace {

// Every field text and every label text of the window, in one list.
QStringList Snapshot(const TForm1& form) {
  // Entries look like "Edit12=0". Two snapshots are compared by position, which works because both
  // walk the same window with its children in the same order.
  QStringList all;
  for (const forms::Field* f : form.Client()->findChildren<forms::Field*>())
    all.append(f->objectName() + QLatin1Char('=') + f->text());
  for (const forms::Label* l : form.Client()->findChildren<forms::Label*>())
    all.append(l->objectName() + QLatin1Char('=') + l->Text());
  return all;
}

// A double-click as the desktop delivers it, through the window.
void DoubleClick(QWidget* w) {
  // The event goes to the native window and not to the widget, so the centre of the widget must
  // first be turned into window coordinates.
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

}  // namespace

// Every test function and data row starts with a fresh window, so 1550 is checked and no xWDM
// button is.
class WindowMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanup() { form_.reset(); }

  // The buttons in clicks are clicked in order; the last must end up checked and the one in
  // unchecked must not be.
  void Presets_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unchecked");
    QTest::newRow("1310") << QStringList{"RadioButton1"} << "Edit8" << "0,35" << "RadioButton2";
    QTest::newRow("1310 then 1550") << QStringList{"RadioButton1", "RadioButton2"} << "Edit8" << "0,25"
                                    << "RadioButton1";
    QTest::newRow("x2") << QStringList{"RadioButton3"} << "Edit12" << "2,5" << "RadioButton4";
    QTest::newRow("x4") << QStringList{"RadioButton4"} << "Edit12" << "2,8" << "RadioButton3";
    // The first click sets 3,5 and the second must overwrite it with 3,2 and uncheck x16.
    QTest::newRow("x8 after x16") << QStringList{"RadioButton6", "RadioButton5"} << "Edit12" << "3,2"
                                  << "RadioButton6";
    QTest::newRow("x16") << QStringList{"RadioButton6"} << "Edit12" << "3,5" << "RadioButton5";
  }
  void Presets() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, unchecked);
    for (const QString& name : clicks) QTest::mouseClick(Find<QWidget>(*form_, name), Qt::LeftButton);
    QCOMPARE(Find<forms::Field>(*form_, field)->text(), text);
    QVERIFY(Find<forms::RadioButton>(*form_, clicks.last())->isChecked());
    QVERIFY(!Find<forms::RadioButton>(*form_, unchecked)->isChecked());
    // A click also moves the focus to the button.
    QCOMPARE(FocusName(), clicks.last());
  }

  void APresetChangesNothingElse() {
    QStringList expected = Snapshot(*form_);
    // The one change expected, made by hand in the snapshot. It relies on Edit12 showing "0" at
    // start, as the entry is looked up by its full text.
    expected.replace(expected.indexOf(QStringLiteral("Edit12=0")), QStringLiteral("Edit12=3,2"));
    QTest::mouseClick(form_->RadioButton5, Qt::LeftButton);
    QCOMPARE(Snapshot(*form_), expected);
    // The wavelength buttons lie in another container, so an xWDM choice does not uncheck them.
    QVERIFY(form_->RadioButton2->isChecked());
  }

  void ReclickKeepsWhatTheUserTyped() {
    QTest::mouseClick(form_->RadioButton1, Qt::LeftButton);
    // Focus by Tab selects the whole text, so the typed "0,3" replaces "0,35" and is not added to
    // it.
    form_->Edit8->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form_->Edit8, QStringLiteral("0,3"));
    QCOMPARE(form_->Edit8->text(), QStringLiteral("0,3"));
    // The button is already checked, so the click changes nothing and the preset does not run;
    // otherwise Edit8 would go back to 0,35.
    QTest::mouseClick(form_->RadioButton1, Qt::LeftButton);
    QCOMPARE(form_->Edit8->text(), QStringLiteral("0,3"));
    // Going over 1550 unchecks 1310, so the next click is a real change and its preset overwrites
    // the typed text.
    QTest::mouseClick(form_->RadioButton2, Qt::LeftButton);
    QTest::mouseClick(form_->RadioButton1, Qt::LeftButton);
    QCOMPARE(form_->Edit8->text(), QStringLiteral("0,35"));
  }

  // Neither a second click nor Space unchecks a checked button, so once an xWDM type is chosen,
  // the state with none is out of reach.
  void NoWayBackToNoXwdmButton() {
    QTest::mouseClick(form_->RadioButton4, Qt::LeftButton);
    QTest::mouseClick(form_->RadioButton4, Qt::LeftButton);
    QTest::keyClick(form_->RadioButton4, Qt::Key_Space);
    QVERIFY(form_->RadioButton4->isChecked());
  }

  void ReleaseOutsideThenSpace() {
    forms::RadioButton* x2 = form_->RadioButton3;
    QTest::mousePress(x2, Qt::LeftButton, {}, QPoint(6, 8));
    // The button is 17 pixels high, so y 40 is outside it. The press alone gives the focus but
    // neither checks the button nor runs the preset.
    QTest::mouseRelease(x2, Qt::LeftButton, {}, QPoint(6, 40));
    QCOMPARE(FocusName(), QStringLiteral("RadioButton3"));
    QVERIFY(!x2->isChecked());
    QCOMPARE(form_->Edit12->text(), QStringLiteral("0"));
    // The focus left by the press is enough for Space to check the button, and the preset runs
    // now.
    QTest::keyClick(x2, Qt::Key_Space);
    QVERIFY(x2->isChecked());
    QCOMPARE(form_->Edit12->text(), QStringLiteral("2,5"));
  }

  void DoubleClickRunsThePresetOnce() {
    // A double-click checks once; on a checked button neither of its clicks
    // runs the preset again, so the user's own text stays.
    DoubleClick(form_->RadioButton5);
    QVERIFY(form_->RadioButton5->isChecked());
    QCOMPARE(form_->Edit12->text(), QStringLiteral("3,2"));
    // A text that differs from the preset 3,2, so a second run would show.
    form_->Edit12->setText(QStringLiteral("9"));
    DoubleClick(form_->RadioButton5);
    QCOMPARE(form_->Edit12->text(), QStringLiteral("9"));
  }

  void ClickIntoAFieldSelectsNothing() {
    form_->Edit2->setText(QStringLiteral("12345"));
    // The point lies to the right of the five digits, so the caret goes to the end, position 5.
    // Unlike Tab, the mouse selects nothing.
    QTest::mouseClick(form_->Edit2, Qt::LeftButton, {}, QPoint(100, 10));
    QCOMPARE(FocusName(), QStringLiteral("Edit2"));
    QVERIFY(!form_->Edit2->hasSelectedText());
    QCOMPARE(form_->Edit2->cursorPosition(), 5);
  }

  void ClickOnTheUpperButtonOfTheOverlap() {
    // Panel x 130 lies under both "x8" (88..136) and "x16" (128..168).
    QTest::mouseClick(form_->RadioButton6, Qt::LeftButton, {}, QPoint(2, 8));
    QVERIFY(form_->RadioButton6->isChecked());
    QVERIFY(!form_->RadioButton5->isChecked());
    // The same point seen from the panel: the button stands at (128, 8), and adding the click's
    // (2, 8) gives (130, 16).
    QCOMPARE(form_->Panel1->childAt(130, 16), form_->RadioButton6);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowMouseTest)
#include "window_mouse_test.moc"

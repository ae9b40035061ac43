// The mouse on the window: the wavelength and xWDM presets (the table's
// rows), a press released outside, a double-click, and a click into a field.
#include <QApplication>
#include <QTest>

#include "window_fixture.h"

using window_fixture::Find;
using window_fixture::FocusName;
using window_fixture::FromUtf8;
using window_fixture::LineEdit;
using window_fixture::WidgetOf;

namespace {

// Every field text and every label text of the window, in one list: fields
// first, then labels, each kind in the order of the widgets.
QStringList Snapshot(const TForm1& form) {
  QStringList fields;
  QStringList labels;
  for (const QWidget* w : window_fixture::ClientOf(form)->findChildren<QWidget*>()) {
    const forms::Control* control = forms::qt::ControlOf(w);
    const QString name = control != nullptr ? FromUtf8(control->Name()) : QString();
    if (const auto* f = dynamic_cast<const forms::Field*>(control)) fields.append(name + '=' + FromUtf8(f->Text()));
    if (const auto* l = dynamic_cast<const forms::Label*>(control)) labels.append(name + '=' + FromUtf8(l->Text()));
  }
  return fields + labels;
}

// A double-click as the desktop delivers it, through the window.
void DoubleClick(QWidget* w) {
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

}  // namespace

class WindowMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanup() { form_.reset(); }

  void Presets_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unchecked");
    for (const window_cases::Preset& p : window_cases::Presets())
      QTest::newRow(p.tag.c_str()) << FromUtf8(p.clicks) << FromUtf8(p.field) << FromUtf8(p.text)
                                   << FromUtf8(p.unchecked);
  }
  void Presets() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, unchecked);
    for (const QString& name : clicks) QTest::mouseClick(Find<QWidget>(*form_, name), Qt::LeftButton);
    QCOMPARE(FromUtf8(Find<forms::Field>(*form_, field)->Text()), text);
    QVERIFY(Find<forms::RadioButton>(*form_, clicks.last())->Checked());
    QVERIFY(!Find<forms::RadioButton>(*form_, unchecked)->Checked());
    QCOMPARE(FocusName(), clicks.last());
  }

  void APresetChangesNothingElse() {
    QStringList expected = Snapshot(*form_);
    expected.replace(expected.indexOf(QStringLiteral("Edit12=0")), QStringLiteral("Edit12=3,2"));
    QTest::mouseClick(WidgetOf(*form_->RadioButton5), Qt::LeftButton);
    QCOMPARE(Snapshot(*form_), expected);
    QVERIFY(form_->RadioButton2->Checked());
  }

  void ReclickKeepsWhatTheUserTyped() {
    QTest::mouseClick(WidgetOf(*form_->RadioButton1), Qt::LeftButton);
    WidgetOf(*form_->Edit8)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(WidgetOf(*form_->Edit8), QStringLiteral("0,3"));
    QCOMPARE(FromUtf8(form_->Edit8->Text()), QStringLiteral("0,3"));
    QTest::mouseClick(WidgetOf(*form_->RadioButton1), Qt::LeftButton);
    QCOMPARE(FromUtf8(form_->Edit8->Text()), QStringLiteral("0,3"));
    QTest::mouseClick(WidgetOf(*form_->RadioButton2), Qt::LeftButton);
    QTest::mouseClick(WidgetOf(*form_->RadioButton1), Qt::LeftButton);
    QCOMPARE(FromUtf8(form_->Edit8->Text()), QStringLiteral("0,35"));
  }

  void NoWayBackToNoXwdmButton() {
    QTest::mouseClick(WidgetOf(*form_->RadioButton4), Qt::LeftButton);
    QTest::mouseClick(WidgetOf(*form_->RadioButton4), Qt::LeftButton);
    QTest::keyClick(WidgetOf(*form_->RadioButton4), Qt::Key_Space);
    QVERIFY(form_->RadioButton4->Checked());
  }

  void ReleaseOutsideThenSpace() {
    forms::RadioButton* x2 = form_->RadioButton3;
    QWidget* x2_widget = WidgetOf(*x2);
    QTest::mousePress(x2_widget, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseRelease(x2_widget, Qt::LeftButton, {}, QPoint(6, 40));
    QCOMPARE(FocusName(), QStringLiteral("RadioButton3"));
    QVERIFY(!x2->Checked());
    QCOMPARE(FromUtf8(form_->Edit12->Text()), QStringLiteral("0"));
    QTest::keyClick(x2_widget, Qt::Key_Space);
    QVERIFY(x2->Checked());
    QCOMPARE(FromUtf8(form_->Edit12->Text()), QStringLiteral("2,5"));
  }

  void DoubleClickRunsThePresetOnce() {
    // A double-click checks once; on a checked button neither of its clicks
    // runs the preset again, so the user's own text stays.
    DoubleClick(WidgetOf(*form_->RadioButton5));
    QVERIFY(form_->RadioButton5->Checked());
    QCOMPARE(FromUtf8(form_->Edit12->Text()), QStringLiteral("3,2"));
    form_->Edit12->SetText("9");
    DoubleClick(WidgetOf(*form_->RadioButton5));
    QCOMPARE(FromUtf8(form_->Edit12->Text()), QStringLiteral("9"));
  }

  void ClickIntoAFieldSelectsNothing() {
    form_->Edit2->SetText("12345");
    QLineEdit* edit2 = LineEdit(form_->Edit2);
    QTest::mouseClick(edit2, Qt::LeftButton, {}, QPoint(100, 10));
    QCOMPARE(FocusName(), QStringLiteral("Edit2"));
    QVERIFY(!edit2->hasSelectedText());
    QVERIFY(form_->Edit2->SelectedText().empty());
    QCOMPARE(edit2->cursorPosition(), 5);
  }

  void ClickOnTheUpperButtonOfTheOverlap() {
    // Panel x 130 lies under both "x8" (88..136) and "x16" (128..168).
    QTest::mouseClick(WidgetOf(*form_->RadioButton6), Qt::LeftButton, {}, QPoint(2, 8));
    QVERIFY(form_->RadioButton6->Checked());
    QVERIFY(!form_->RadioButton5->Checked());
    QCOMPARE(WidgetOf(*form_->Panel1)->childAt(130, 16), WidgetOf(*form_->RadioButton6));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowMouseTest)
#include "mouse_test.moc"

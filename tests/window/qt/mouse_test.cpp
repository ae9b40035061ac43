// The mouse on the window: the wavelength and xWDM presets, a press
// released outside a radio button, a double-click on one and a click where
// two overlap (the table's rows), and a click into a field.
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
  // Two lists are filled in one pass and joined at the end, which puts the fields first however
  // the two kinds are mixed in the window.
  QStringList fields;
  QStringList labels;
  for (const QWidget* w : window_fixture::ClientOf(form)->findChildren<QWidget*>()) {
    // Widgets that belong to no control give null here. The casts below then give null too, and
    // the widget is left out.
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

// The point `at` of the widget `w` in its window: mouse input sent there
// goes through the window, which finds the widget under the pointer.
QPoint InWindow(const QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }
// Null until the native window exists, so the form must have been shown first.
QWindow* HandleOf(const QWidget* w) { return w->window()->windowHandle(); }

}  // namespace

// Each test or row plays on a fresh window. Plain clicks go straight to the widget; where it
// matters which widget lies under the pointer, the events go to the window, with positions in its
// coordinates.
class WindowMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Null means that the window did not become active in time; the check then keeps the test from
    // using it.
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
    // The clicks run in the row's order, and the last one decides the state checked below, so a
    // row needs at least one click.
    for (const QString& name : clicks) QTest::mouseClick(Find<QWidget>(*form_, name), Qt::LeftButton);
    QCOMPARE(FromUtf8(Find<forms::Field>(*form_, field)->Text()), text);
    QVERIFY(Find<forms::RadioButton>(*form_, clicks.last())->Checked());
    QVERIFY(!Find<forms::RadioButton>(*form_, unchecked)->Checked());
    QCOMPARE(FocusName(), clicks.last());
  }

  void APresetChangesNothingElse() {
    QStringList expected = Snapshot(*form_);
    // Entries are matched whole, as "name=text", so Edit12 must show exactly 0 at the start.
    // Without that entry indexOf gives -1, which is no valid position for replace.
    expected.replace(expected.indexOf(QStringLiteral("Edit12=0")), QStringLiteral("Edit12=3,2"));
    QTest::mouseClick(WidgetOf(*form_->RadioButton5), Qt::LeftButton);
    // Comparing the whole lists catches a change in another field or label, not only a wrong text
    // in Edit12.
    QCOMPARE(Snapshot(*form_), expected);
    // RadioButton2 is checked from the start, and a click on RadioButton5 must leave it so.
    QVERIFY(form_->RadioButton2->Checked());
  }

  // The first click moves the check from RadioButton2 and writes the preset, and 0,3 is typed over
  // it. A click on the button already checked keeps 0,3; going to RadioButton2 and back writes
  // 0,35 again.
  void ReclickKeepsWhatTheUserTyped() {
    QTest::mouseClick(WidgetOf(*form_->RadioButton1), Qt::LeftButton);
    // Focus gained by Tab selects the field's text, so the typing replaces it instead of adding to
    // it.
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
    // Space on a checked button must not clear it either.
    QTest::keyClick(WidgetOf(*form_->RadioButton4), Qt::Key_Space);
    QVERIFY(form_->RadioButton4->Checked());
  }

  void ReleaseOutside_data() {
    // The row travels as an index, a type the test table can hold without registering the row's
    // struct.
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::ReleasesOutside();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void ReleaseOutside() {
    QFETCH(int, row);
    const window_cases::ReleaseOutside& r = window_cases::ReleasesOutside()[std::size_t(row)];
    auto* button = Find<QWidget>(*form_, r.button);
    auto* radio = Find<forms::RadioButton>(*form_, r.button);
    auto* field = Find<forms::Field>(*form_, r.field);
    auto* release_on = Find<QWidget>(*form_, r.release_on);
    // Find gives null for a missing name or another kind of control, so this comes before the
    // first use.
    QVERIFY(button != nullptr && radio != nullptr && field != nullptr && release_on != nullptr);
    QVERIFY(!radio->Checked());
    // The three events go to the window that holds the button, as one gesture; only the positions
    // differ.
    QTest::mousePress(HandleOf(button), Qt::LeftButton, {}, InWindow(button, button->rect().center()));
    QTest::mouseMove(HandleOf(button), InWindow(release_on, release_on->rect().center()));
    QTest::mouseRelease(HandleOf(button), Qt::LeftButton, {}, InWindow(release_on, release_on->rect().center()));
    // The press alone moves the focus to the button, while the release elsewhere neither checks it
    // nor writes the preset.
    QCOMPARE(FocusName(), FromUtf8(r.button));
    QVERIFY(!radio->Checked());
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(r.before));
    // Space then checks the focused button, which shows that the broken-off click left it working.
    window_fixture::Press(Qt::Key_Space);
    QCOMPARE(FocusName(), FromUtf8(r.button));
    QVERIFY(radio->Checked());
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(r.preset));
  }

  void DoubleClickRunsThePresetOnce_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::DoubleClicks();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void DoubleClickRunsThePresetOnce() {
    QFETCH(int, row);
    const window_cases::DoubleClickCase& d = window_cases::DoubleClicks()[std::size_t(row)];
    auto* button = Find<QWidget>(*form_, d.button);
    auto* radio = Find<forms::RadioButton>(*form_, d.button);
    auto* field = Find<forms::Field>(*form_, d.field);
    QVERIFY(button != nullptr && radio != nullptr && field != nullptr);
    DoubleClick(button);
    QVERIFY(radio->Checked());
    QVERIFY(!Find<forms::RadioButton>(*form_, d.unchecked)->Checked());
    QCOMPARE(FocusName(), FromUtf8(d.button));
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(d.preset));
    // Typed over the whole text, as Tab selects it.
    WidgetOf(*field)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(WidgetOf(*field), FromUtf8(d.typed));
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(d.typed));
    // The button is already checked, so the typed text must survive. Had the preset run again, the
    // field would show d.preset.
    DoubleClick(button);
    QVERIFY(radio->Checked());
    QCOMPARE(FocusName(), FromUtf8(d.button));
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(d.typed));
  }

  void ClickOnAnOverlap_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::OverlapClicks();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void ClickOnAnOverlap() {
    QFETCH(int, row);
    const window_cases::OverlapClick& o = window_cases::OverlapClicks()[std::size_t(row)];
    // An empty parent name in the table stands for the client area itself.
    QWidget* parent = o.parent.empty() ? window_fixture::ClientOf(*form_) : Find<QWidget>(*form_, o.parent);
    QVERIFY(parent != nullptr);
    // The row's point is relative to the parent and is mapped to the window, which then picks the
    // button on top.
    QTest::mouseClick(HandleOf(parent), Qt::LeftButton, {}, InWindow(parent, QPoint(o.x, o.y)));
    QVERIFY(Find<forms::RadioButton>(*form_, o.checked)->Checked());
    QVERIFY(!Find<forms::RadioButton>(*form_, o.unchecked)->Checked());
    QCOMPARE(FocusName(), FromUtf8(o.checked));
    QCOMPARE(FromUtf8(Find<forms::Field>(*form_, o.field)->Text()), FromUtf8(o.text));
    // Confirms that the widget at that point is the button that took the click.
    QCOMPARE(parent->childAt(o.x, o.y), Find<QWidget>(*form_, o.checked));
  }

  void ClickIntoAFieldSelectsNothing() {
    form_->Edit2->SetText("12345");
    QLineEdit* edit2 = LineEdit(form_->Edit2);
    QTest::mouseClick(edit2, Qt::LeftButton, {}, QPoint(100, 10));
    QCOMPARE(FocusName(), QStringLiteral("Edit2"));
    QVERIFY(!edit2->hasSelectedText());
    QVERIFY(form_->Edit2->SelectedText().empty());
    // The click lands to the right of the five digits, so the caret goes behind the last one, at
    // position 5.
    QCOMPARE(edit2->cursorPosition(), 5);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowMouseTest)
#include "mouse_test.moc"

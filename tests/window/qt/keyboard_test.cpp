// The window at start and its keys: the texts, checks and focus at start, the
// Tab cycles, the arrow walks among a container's controls with the presets
// they trigger, the keys that leave everything in place, the caret keys in a
// field, which keys run the calculation, and the longest text that typing
// and pasting may make (the table's rows).
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "window_fixture.h"

using window_fixture::Find;
using window_fixture::FocusName;
using window_fixture::FromUtf8;
using window_fixture::LineEdit;
using window_fixture::Press;
using window_fixture::WidgetOf;

namespace {

// Every field's and label's text and every radio button's check, by name.
QStringList TextsAndChecks(const TForm1& form) {
  // Entries come in the order that findChildren gives, so two lists compare equal only while the
  // widget tree stays the same. KeysInPlace compares one list from before a key with one from
  // after it.
  QStringList all;
  for (const QWidget* w : window_fixture::ClientOf(form)->findChildren<QWidget*>()) {
    const forms::Control* control = forms::qt::ControlOf(w);
    // Widgets without a control behind them give null here and are skipped before a name is read.
    if (control == nullptr) continue;
    const QString name = FromUtf8(control->Name());
    if (const auto* f = dynamic_cast<const forms::Field*>(control)) all.append(name + '=' + FromUtf8(f->Text()));
    if (const auto* l = dynamic_cast<const forms::Label*>(control)) all.append(name + '=' + FromUtf8(l->Text()));
    // Both states are written out, so a check that moves from one button to another changes two
    // entries.
    if (const auto* r = dynamic_cast<const forms::RadioButton*>(control))
      all.append(name + (r->Checked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked")));
  }
  return all;
}

}  // namespace

// Each test function, and each data row of one, gets a window of its own: init shows it and
// cleanup destroys it. A test may therefore leave texts, checks and focus changed. The _data
// functions run before init, so they may read the tables but not form_.
class WindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // When this fails, Qt Test runs none of the test functions.
  void initTestCase() { QVERIFY(window_fixture::AtLayoutDensity()); }

  void init() {
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanup() { form_.reset(); }

  void StartState() {
    const window_cases::StartState& start = window_cases::AtStart();
    QCOMPARE(FocusName(), FromUtf8(start.focus));
    // Focus is known in two places, Qt's focus widget and the form's own record of its focused
    // control; both have to name the same control.
    QCOMPARE(form_->FocusedControl(), Find<forms::Control>(*form_, start.focus));
    QCOMPARE(LineEdit(Find<forms::Field>(*form_, start.focus))->selectedText(), FromUtf8(start.selected));
    QCOMPARE(FromUtf8(Find<forms::Field>(*form_, start.focus)->SelectedText()), FromUtf8(start.selected));
    for (const std::string& name : start.checked)
      QVERIFY2(Find<forms::RadioButton>(*form_, name)->Checked(), name.c_str());
    for (const std::string& name : start.unchecked)
      QVERIFY2(!Find<forms::RadioButton>(*form_, name)->Checked(), name.c_str());
    // What the screen shows, read from the widgets.
    for (const window_cases::ControlText& field : start.fields) {
      // Find looks the same name up as a control or as a widget, depending on the type asked for.
      // The text is compared through both, since the control could hold one text while the widget
      // shows another.
      QCOMPARE(FromUtf8(Find<forms::Field>(*form_, field.control)->Text()), FromUtf8(field.text));
      QCOMPARE(Find<QLineEdit>(*form_, field.control)->text(), FromUtf8(field.text));
    }
    for (const window_cases::ControlText& label : start.labels)
      QCOMPARE(FromUtf8(Find<forms::Label>(*form_, label.control)->Text()), FromUtf8(label.text));
    for (const window_cases::ControlText& caption : start.captions) {
      // A button shows its caption as Qt's own button; a group box draws it.
      if (const auto* button = Find<QAbstractButton>(*form_, caption.control)) {
        QCOMPARE(button->text(), FromUtf8(caption.text));
      } else {
        // No Qt button has this name, so it has to be a group box; the check for null comes before
        // the caption is read.
        const auto* box = Find<forms::GroupBox>(*form_, caption.control);
        QVERIFY2(box != nullptr, caption.control.c_str());
        QCOMPARE(FromUtf8(box->Caption()), FromUtf8(caption.text));
      }
    }
    QCOMPARE(window_fixture::RowResults(*form_), QStringList(6, QStringLiteral("0")));
    QCOMPARE(FromUtf8(form_->Label17->Text()), QString());
    QVERIFY(!window_fixture::ColourOf(form_->Label17->FontColour()).isValid());
  }

  void TabCycle_data() {
    QTest::addColumn<QStringList>("clicked_first");
    QTest::addColumn<QStringList>("cycle");
    for (const window_cases::TabCycle& c : window_cases::TabCycles())
      QTest::newRow(c.tag.c_str()) << FromUtf8(c.clicked_first) << FromUtf8(c.cycle);
  }
  void TabCycle() {
    QFETCH(QStringList, clicked_first);
    QFETCH(QStringList, cycle);
    // The clicks come before the walk because checking a radio button also makes it the one in its
    // group where Tab stops, which changes the cycle.
    for (const QString& name : clicked_first) QTest::mouseClick(Find<QWidget>(*form_, name), Qt::LeftButton);
    // The walk starts at Edit1 whatever was clicked, so every cycle in the table has to begin with
    // that field.
    WidgetOf(*form_->Edit1)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusName(), cycle.first());

    QStringList forward;
    // As many presses as the cycle has stops, so the last one has to come back to the start.
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      Press(Qt::Key_Tab);
      forward.append(FocusName());
      // A field entered from the keyboard has its whole text selected.
      if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QVERIFY2(field->selectedText() == field->text(), qPrintable(field->objectName()));
      // The same rule read through the control, whose selection must match what the widget
      // reports.
      if (auto* field = dynamic_cast<forms::Field*>(form_->FocusedControl()))
        QVERIFY2(field->SelectedText() == field->Text(), field->Name().c_str());
    }
    // The start is not recorded before the first press, so for a cycle A, B, C the forward list is
    // B, C, A.
    QStringList expected_forward = cycle.mid(1);
    expected_forward.append(cycle.first());
    QCOMPARE(forward, expected_forward);

    QStringList backward;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      backward.append(FocusName());
    }
    // Going back from A in the cycle A, B, C visits C, B, A, which is the whole cycle reversed
    // with no rotation.
    QStringList expected_backward(cycle.rbegin(), cycle.rend());
    QCOMPARE(backward, expected_backward);
  }

  void ArrowKeys_data() {
    QTest::addColumn<int>("walk");  // its index in the table
    const auto& walks = window_cases::ArrowWalks();
    for (std::size_t i = 0; i < walks.size(); ++i) QTest::newRow(walks[i].tag.c_str()) << int(i);
  }
  void ArrowKeys() {
    QFETCH(int, walk);
    const window_cases::ArrowWalk& w = window_cases::ArrowWalks()[std::size_t(walk)];
    auto* first = Find<QWidget>(*form_, w.start);
    // A radio button is clicked so that it is checked as well as focused before the walk. Any
    // other control only takes the focus, without the effects of a click.
    if (Find<forms::RadioButton>(*form_, w.start) != nullptr)
      QTest::mouseClick(first, Qt::LeftButton);
    else
      first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusName(), FromUtf8(w.start));
    for (const window_cases::ArrowStep& step : w.steps) {
      Press(window_cases::KeyPress{step.key});
      // Focus and both preset fields are compared after each step, so a wrong preset shows at the
      // key that caused it and not at the end of the walk.
      QCOMPARE(FocusName(), FromUtf8(step.focus));
      QCOMPARE(FromUtf8(form_->Edit8->Text()), FromUtf8(step.edit8));
      QCOMPARE(FromUtf8(form_->Edit12->Text()), FromUtf8(step.edit12));
      // An arrow that lands on a radio button also checks it; moving the focus alone is not
      // enough.
      if (auto* radio = dynamic_cast<forms::RadioButton*>(form_->FocusedControl())) QVERIFY(radio->Checked());
      if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QCOMPARE(field->selectedText(), field->text());
    }
    // The walk may fill Edit8 and Edit12, but it must not calculate: the six results and the
    // verdict stay as at start.
    QCOMPARE(window_fixture::RowResults(*form_), QStringList(6, QStringLiteral("0")));
    QCOMPARE(FromUtf8(form_->Label17->Text()), QString());
  }

  void KeysInPlace_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::KeysInPlace();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void KeysInPlace() {
    QFETCH(int, row);
    const window_cases::KeyInPlace& k = window_cases::KeysInPlace()[std::size_t(row)];
    Find<QWidget>(*form_, k.focus)->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusName(), FromUtf8(k.focus));
    // Taken after the focus has moved, so that only the key press can make a difference.
    const QStringList before = TextsAndChecks(*form_);
    Press(k.press);
    QCOMPARE(FocusName(), FromUtf8(k.focus));
    QCOMPARE(form_->FocusedControl(), Find<forms::Control>(*form_, k.focus));
    QCOMPARE(TextsAndChecks(*form_), before);
  }

  void CaretKeys_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::CaretCases();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void CaretKeys() {
    QFETCH(int, row);
    const window_cases::CaretCase& c = window_cases::CaretCases()[std::size_t(row)];
    auto* field = Find<forms::Field>(*form_, c.field);
    QVERIFY(field != nullptr);
    // The text is set before the field takes the focus, because taking the focus is what selects
    // the whole text.
    field->SetText(c.text);
    field->SetFocus();
    QCOMPARE(FocusName(), FromUtf8(c.field));
    QCOMPARE(FromUtf8(field->SelectedText()), FromUtf8(c.text));
    // The whole text is selected at this point, so what is typed later shows where these keys left
    // the caret. With the text 123, End and then 4 gives 1234, while 4 alone would replace
    // everything.
    for (window_cases::Key key : c.keys) {
      Press(window_cases::KeyPress{key});
      QCOMPARE(FocusName(), FromUtf8(c.field));
    }
    QTest::keyClicks(QApplication::focusWidget(), FromUtf8(c.typed));
    QCOMPARE(FromUtf8(field->Text()), FromUtf8(c.expected));
    QCOMPARE(LineEdit(field)->text(), FromUtf8(c.expected));
    QCOMPARE(FocusName(), FromUtf8(c.field));
  }

  void KeysThatCalculate_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("calculates");
    for (const window_cases::CalculateKey& c : window_cases::CalculateKeys()) {
      // The key and its modifiers travel through the table as plain integers and are cast back to
      // Qt's types for the press.
      const qt_keys::QtKey key = qt_keys::ToQt(c.press);
      QTest::newRow(c.tag.c_str()) << FromUtf8(c.focus) << int(key.key) << int(key.modifiers) << c.calculates;
    }
  }
  void KeysThatCalculate() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, calculates);
    // The window is new for each row, so Label17 is empty before the press, and text in it
    // afterwards can only come from a calculation.
    Find<QWidget>(*form_, focus)->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusName(), focus);
    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // As at start the budget is short by the margin: a run shows the verdict.
    QCOMPARE(form_->Label17->Text().empty(), !calculates);
    QCOMPARE(FocusName(), focus);
  }

  void EnterAfterAClickCalculatesAgain() {
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("Button1"));
    QVERIFY(form_->Button1->Focused());
    QCOMPARE(FromUtf8(form_->Label17->Text()), FromUtf8(window_cases::kShort) + QStringLiteral("3дБ"));
    // This changes the input without moving the focus off Button1. It also makes the next verdict
    // differ from the first, so text left over from the click could not pass for a second run.
    form_->Edit16->SetText("0");
    Press(Qt::Key_Return);
    QCOMPARE(FromUtf8(form_->Label17->Text()), FromUtf8(window_cases::kOperable) + QStringLiteral("0дБ"));
  }

  void FieldLength_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::FieldLimitCases();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void FieldLength() {
    QFETCH(int, row);
    const window_cases::FieldLimitCase& c = window_cases::FieldLimitCases()[std::size_t(row)];
    const std::string start(c.start_length, '7');
    form_->Edit2->SetText(start);
    QCOMPARE(form_->Edit2->Text().size(), c.start_length);
    form_->Edit2->SetFocus();
    QVERIFY(form_->Edit2->Focused());
    // Focus has selected the whole text. End drops that selection, so the edit adds to the text;
    // without End the edit replaces it.
    if (!c.select_all) Press(Qt::Key_End);
    // The clipboard is filled only for the two ways of pasting. Its digit, like the typed one,
    // differs from the 7s at the start, so an accepted edit can be told from a refused one.
    if (c.by != window_cases::EditBy::kTyping) QApplication::clipboard()->setText(QString(qsizetype(c.pasted), u'1'));
    switch (c.by) {
      case window_cases::EditBy::kTyping:
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
        break;
      case window_cases::EditBy::kCtrlV:
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
      case window_cases::EditBy::kShiftInsert:
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        break;
    }
    const std::string after = form_->Edit2->Text();
    QCOMPARE(after.size(), c.expected_length);
    // Equal lengths are read as a refused edit. A row whose paste replaces the text with another
    // of the same length would therefore fail here.
    if (c.expected_length == c.start_length) QVERIFY2(after == start, "a refused edit changed the text");
  }

 private:
  // Null outside the span from init to cleanup.
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowKeyboardTest)
#include "keyboard_test.moc"

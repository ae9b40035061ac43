// The window's keys: the focus at start, the Tab cycle, the arrow keys among
// a container's controls with the presets they trigger, and which keys run
// the calculation.
#include <QApplication>
#include <QTest>

#include "window_fixture.h"

using window_fixture::Find;
using window_fixture::FocusName;
using window_fixture::FromUtf8;
using window_fixture::LineEdit;
using window_fixture::Press;
using window_fixture::WidgetOf;

namespace {

// The Tab order at start, from Edit1 round to Edit16. RadioButton2 stands here alone among the
// radio buttons because only a checked one is a Tab stop. TabCycle_data edits this list by index:
// 2 is the wavelength button and 3 is the place right after it, so a change of order here must be
// carried over there.
const QStringList kCycleAtStart = {"Edit1",  "Edit2",  "RadioButton2", "Edit3",  "Edit4",   "Edit5",
                                   "Edit6",  "Edit7",  "Edit8",        "Edit9",  "Edit10",  "Edit11",
                                   "Edit12", "Edit13", "Edit14",       "Button1", "Edit16"};

}  // namespace

// Each test function, and each data row of one, gets a window of its own from init(), so focus,
// checked buttons and typed texts never carry over.
class WindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once first and skips the test functions when it fails, so a screen with
  // another density gives one clear failure.
  void initTestCase() { QVERIFY(window_fixture::AtLayoutDensity()); }

  // ShowWindow returns null when the window does not become active. Press sends its keys to the
  // focus widget, which needs an active window, so the test must stop here in that case.
  void init() {
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  // Destroys the window before the next init() builds another. Without this, the assignment there
  // would build the new window while the old one was still open.
  void cleanup() { form_.reset(); }

  void StartState() {
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
    QCOMPARE(form_->FocusedControl(), form_->Edit1);
    // The first field opens with its whole text selected, so typing replaces the "0".
    QCOMPARE(FromUtf8(form_->Edit1->SelectedText()), QStringLiteral("0"));
    QVERIFY(form_->RadioButton2->Checked());
    for (auto* b : {form_->RadioButton1, form_->RadioButton3, form_->RadioButton4, form_->RadioButton5,
                    form_->RadioButton6})
      QVERIFY2(!b->Checked(), b->Name().c_str());
    // Paired by index with the texts below, so both lists must keep the same length and order:
    // index 7 is Edit8 with "0,25", the loss for the checked 1550 button.
    const QStringList fields = {"Edit1", "Edit2", "Edit3", "Edit4",  "Edit5",  "Edit6",  "Edit7", "Edit8",
                                "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit16"};
    const QStringList texts = {"0", "0", "0", "0", "0", "0", "0", "0,25", "0,05", "0,5", "0,5", "0", "0", "1,2", "3"};
    for (qsizetype i = 0; i < fields.size(); ++i)
      QCOMPARE(FromUtf8(Find<forms::Field>(*form_, fields[i])->Text()), texts[i]);
    QCOMPARE(window_fixture::RowResults(*form_), QStringList(6, QStringLiteral("0")));
    // An empty verdict means that no calculation has run yet; KeysThatCalculate builds on this.
    QCOMPARE(FromUtf8(form_->Label17->Text()), QString());
    QVERIFY(!window_fixture::ColourOf(form_->Label17->FontColour()).isValid());
  }

  // Each row names the buttons to click first and the full cycle of stops expected after that,
  // beginning with Edit1.
  void TabCycle_data() {
    QTest::addColumn<QString>("checked_first");  // an xWDM button clicked before the walk
    QTest::addColumn<QStringList>("cycle");
    QTest::newRow("at start") << QString() << kCycleAtStart;
    QStringList with_x8 = kCycleAtStart;
    // A checked xWDM button adds one stop right after the wavelength button, so the cycle grows
    // from 17 stops to 18.
    with_x8.insert(3, QStringLiteral("RadioButton5"));
    QTest::newRow("after x8") << QStringLiteral("RadioButton5") << with_x8;
    QStringList with_1310 = kCycleAtStart;
    // Checking 1310 unchecks 1550, so the stop at index 2 is replaced, while the xWDM button is
    // added behind it.
    with_1310[2] = QStringLiteral("RadioButton1");
    with_1310.insert(3, QStringLiteral("RadioButton3"));
    // The names are separated by commas and clicked in order; a wavelength button may stand among
    // them too.
    QTest::newRow("after 1310 and x2") << QStringLiteral("RadioButton1,RadioButton3") << with_1310;
  }
  // Walks the whole cycle forward with Tab, then backward, and compares the names of the widgets
  // that received the focus.
  void TabCycle() {
    QFETCH(QString, checked_first);
    QFETCH(QStringList, cycle);
    for (const QString& name : checked_first.split(QLatin1Char(','), Qt::SkipEmptyParts))
      QTest::mouseClick(Find<QWidget>(*form_, name), Qt::LeftButton);
    // The clicks moved the focus to a radio button, so it is put back on Edit1, where both walks
    // start.
    WidgetOf(*form_->Edit1)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));

    QStringList forward;
    // One press for each stop brings the focus back to Edit1, which is also where the backward
    // walk has to begin.
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      Press(Qt::Key_Tab);
      forward.append(FocusName());
      // Tab into a field selects all its text. For the radio buttons and Button1 the cast gives
      // null and the check is passed over.
      if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QVERIFY2(field->selectedText() == field->text(), qPrintable(field->objectName()));
    }
    // Names are noted after each press, so the start comes last: a cycle A, B, C is seen as B, C,
    // A.
    QStringList expected_forward = cycle.mid(1);
    expected_forward.append(cycle.first());
    QCOMPARE(forward, expected_forward);

    QStringList backward;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      backward.append(FocusName());
    }
    // The first step back from Edit1 lands on the last stop, so the plain reverse of the cycle
    // fits without a shift: A, B, C is seen as C, B, A.
    QStringList expected_backward(cycle.rbegin(), cycle.rend());
    QCOMPARE(backward, expected_backward);
  }

  void CtrlTabDoesNotMove() {
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  }

  // The three lists of a row hold one entry for each letter in keys: the focus, the text of Edit8
  // and the text of Edit12 after that key.
  void ArrowKeys_data() {
    QTest::addColumn<QString>("start");  // clicked (radio buttons) or focused
    QTest::addColumn<QString>("keys");   // R right, L left, D down, U up
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("edit8");
    QTest::addColumn<QStringList>("edit12");
    // The click on x4 sets 2,8. The keys then go to x8 (3,2), to x16 (3,5) and round to x2 (2,5),
    // all inside Panel1; Edit8 belongs to the wavelength buttons and stays at 0,25.
    QTest::newRow("x4 right wraps") << "RadioButton4" << "RRR"
                                    << QStringList{"RadioButton5", "RadioButton6", "RadioButton3"}
                                    << QStringList{"0,25", "0,25", "0,25"} << QStringList{"3,2", "3,5", "2,5"};
    QTest::newRow("x4 left wraps") << "RadioButton4" << "LLL"
                                   << QStringList{"RadioButton3", "RadioButton6", "RadioButton5"}
                                   << QStringList{"0,25", "0,25", "0,25"} << QStringList{"2,5", "3,5", "3,2"};
    QTest::newRow("x2 down and up") << "RadioButton3" << "DU" << QStringList{"RadioButton4", "RadioButton3"}
                                    << QStringList{"0,25", "0,25"} << QStringList{"2,8", "2,5"};
    QTest::newRow("1550 left") << "RadioButton2" << "L" << QStringList{"RadioButton1"} << QStringList{"0,35"}
                               << QStringList{"0"};
    // The attenuation group's controls in their order: the panel, then the
    // fields, and round again past the last field to "1310".
    QTest::newRow("1550 right to panel and field") << "RadioButton2" << "RR" << QStringList{"Panel1", "Edit3"}
                                                   << QStringList{"0,25", "0,25"} << QStringList{"0", "0"};
    // The starting click on 1310 already sets Edit8 to 0,35, and moving on to a field leaves that
    // preset in place.
    QTest::newRow("1310 left wraps to last field") << "RadioButton1" << "L" << QStringList{"Edit14"}
                                                   << QStringList{"0,35"} << QStringList{"0"};
    QTest::newRow("panel left to 1550") << "Panel1" << "L" << QStringList{"RadioButton2"}
                                        << QStringList{"0,25"} << QStringList{"0"};
    // From the button the arrows move among the controls that lie directly in the window, so the
    // group boxes themselves take the focus and not the controls inside them. No preset runs on
    // the way.
    QTest::newRow("button walks the window") << "Button1" << "RRRR"
                                             << QStringList{"GroupBox3", "GroupBox1", "GroupBox2", "Button1"}
                                             << QStringList{"0,25", "0,25", "0,25", "0,25"}
                                             << QStringList{"0", "0", "0", "0"};
    QTest::newRow("button back") << "Button1" << "U" << QStringList{"GroupBox2"} << QStringList{"0,25"}
                                 << QStringList{"0"};
  }
  // Starts from the named control, sends one key at a time and checks the focus and both preset
  // fields after each.
  void ArrowKeys() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QStringList, path);
    QFETCH(QStringList, edit8);
    QFETCH(QStringList, edit12);
    auto* first = Find<QWidget>(*form_, start);
    // A radio button is clicked so that it is checked and its preset has run before the first key;
    // the panel and the button only need the focus.
    if (Find<forms::RadioButton>(*form_, start) != nullptr)
      QTest::mouseClick(first, Qt::LeftButton);
    else
      first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusName(), start);
    for (qsizetype i = 0; i < keys.size(); ++i) {
      const QChar k = keys[i];
      // A letter other than R, L or D is taken as Up.
      Press(k == u'R' ? Qt::Key_Right : k == u'L' ? Qt::Key_Left : k == u'D' ? Qt::Key_Down : Qt::Key_Up);
      QCOMPARE(FocusName(), path[i]);
      QCOMPARE(FromUtf8(form_->Edit8->Text()), edit8[i]);
      QCOMPARE(FromUtf8(form_->Edit12->Text()), edit12[i]);
      // An arrow key that reaches a radio button also checks it, which is what triggers the
      // preset.
      if (auto* radio = dynamic_cast<forms::RadioButton*>(form_->FocusedControl())) QVERIFY(radio->Checked());
      if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QCOMPARE(field->selectedText(), field->text());
    }
    // Presets fill in the loss fields but do not calculate, so the row results and the verdict
    // stay as they were at start.
    QCOMPARE(window_fixture::RowResults(*form_), QStringList(6, QStringLiteral("0")));
    QCOMPARE(FromUtf8(form_->Label17->Text()), QString());
  }

  // In a field the arrow keys belong to the text, unlike on buttons and panels, where they move
  // the focus. The checks look at the focus only and not at the place of the caret.
  void ArrowsInAFieldMoveTheCaret() {
    WidgetOf(*form_->Edit9)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    QCOMPARE(FocusName(), QStringLiteral("Edit9"));
    Press(Qt::Key_Up);
    Press(Qt::Key_Down);
    QCOMPARE(FocusName(), QStringLiteral("Edit9"));
  }

  // Key and modifiers are stored as plain int and cast back in the test. The rows with Button1
  // show that Enter calculates there only without Shift or Ctrl; the keypad modifier does no harm.
  void KeysThatCalculate_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("calculates");
    QTest::newRow("enter in a field") << "Edit3" << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("keypad enter in a field") << "Edit16" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("escape in a field") << "Edit1" << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("enter on the button") << "Button1" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("keypad enter on the button") << "Button1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("space on the button") << "Button1" << int(Qt::Key_Space) << 0 << true;
    QTest::newRow("shift enter on the button") << "Button1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl enter on the button") << "Button1" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("enter on a radio button") << "RadioButton2" << int(Qt::Key_Return) << 0 << false;
  }
  // The window is fresh for each row, so a verdict text after the key can only come from a
  // calculation that this key started.
  void KeysThatCalculate() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, calculates);
    Find<QWidget>(*form_, focus)->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusName(), focus);
    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form_->Label17->Text().empty(), !calculates);
    // The key must leave the focus where it was, whether or not it calculates.
    QCOMPARE(FocusName(), focus);
  }

  // The click leaves the focus on Button1, so the later Return reaches the button and calculates
  // with the changed field.
  void EnterAfterAClickCalculatesAgain() {
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("Button1"));
    QVERIFY(form_->Button1->Focused());
    // All element counts are 0 at start, so the losses add nothing and the 3 in Edit16 is the
    // whole shortage.
    QCOMPARE(FromUtf8(form_->Label17->Text()), QStringLiteral("Система не работоспособна! Не хватает: 3дБ"));
    form_->Edit16->SetText("0");
    Press(Qt::Key_Return);
    // With Edit16 at 0 nothing is missing. A balance of exactly 0 counts as working, with an
    // excess of 0.
    QCOMPARE(FromUtf8(form_->Label17->Text()), QStringLiteral("Система работоспособна. Избыток: 0дБ"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

// The class with Q_OBJECT stands in this source file, so the moc output has to be included after
// it, or its meta-object would be missing at link time.
QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"

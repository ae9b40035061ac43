// The window layer's controls on a bare form: the radio check step, the
// radio buttons' mouse and keyboard rules, and the field's limits.
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "forms/field.h"
#include "forms/form.h"
#include "forms/panel.h"
#include "forms/qt/door.h"
#include "forms/radio_button.h"

using forms::qt::WidgetOf;
using forms::qt::WindowOf;

namespace {

// What the world looked like from inside a click handler.
struct Observation {
  QString handler;
  bool self_checked = false;
  bool self_tab_stop = false;
  int others_checked = 0;
  int others_tab_stops = 0;
  // Buttons whose widget's focus policy says otherwise than the control.
  int disagreements = 0;
};

// Whether Qt lets Tab stop at the button's widget.
bool QtTabStop(const forms::RadioButton* button) {
  return (WidgetOf(*button)->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Three radio buttons on a panel, made in this order; the middle one is 49
// pixels wide and reaches 9 pixels under the last, as the xWDM buttons do.
struct RadioFixture {
  std::unique_ptr<forms::Form> form = std::make_unique<forms::Form>("Form");
  forms::Panel* panel = nullptr;
  QList<forms::RadioButton*> buttons;
  QList<Observation> seen;

  RadioFixture() {
    WindowOf(*form)->resize(300, 100);
    panel = new forms::Panel(*form, "panel");
    panel->SetBounds({10, 10, 200, 40});
    panel->SetTabOrder(0);
    const forms::Rect places[] = {{8, 8, 41, 17}, {48, 8, 49, 17}, {88, 8, 41, 17}};
    for (int i = 0; i < 3; ++i) {
      auto* button = new forms::RadioButton(*panel, "r" + std::to_string(i));
      button->SetCaption("x" + std::to_string(i));
      button->SetBounds(places[i]);
      button->SetTabOrder(i);
      buttons.append(button);
    }
  }

  void BindAll() {
    for (forms::RadioButton* button : buttons)
      button->SetOnClick([this, button] { seen.append(Observe(button)); });
  }

  Observation Observe(forms::RadioButton* self) const {
    Observation o;
    o.handler = QString::fromStdString(self->Name());
    o.self_checked = self->Checked();
    o.self_tab_stop = QtTabStop(self);
    for (forms::RadioButton* button : buttons) {
      o.disagreements += QtTabStop(button) != button->IsTabStop() ? 1 : 0;
      if (button == self) continue;
      o.others_checked += button->Checked() ? 1 : 0;
      o.others_tab_stops += QtTabStop(button) ? 1 : 0;
    }
    return o;
  }

  bool Show() {
    form->Show();
    return QTest::qWaitForWindowActive(WindowOf(*form), 10000);
  }
};

}  // namespace

class FormControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void HandlerRunsAfterTheGroupIsSettled() {
    RadioFixture f;
    f.BindAll();
    f.buttons[0]->Check();
    f.buttons[2]->Check();
    QCOMPARE(f.seen.size(), 2);
    const Observation& second = f.seen[1];
    QCOMPARE(second.handler, QStringLiteral("r2"));
    QVERIFY(second.self_checked);
    QVERIFY(second.self_tab_stop);
    QCOMPARE(second.others_checked, 0);
    QCOMPARE(second.others_tab_stops, 0);
    QCOMPARE(second.disagreements, 0);
  }

  void CheckingACheckedButtonRunsNothing() {
    RadioFixture f;
    f.BindAll();
    f.buttons[1]->Check();
    f.buttons[1]->Check();
    QTest::mouseClick(WidgetOf(*f.buttons[1]), Qt::LeftButton);
    QCOMPARE(f.seen.size(), 1);
  }

  void CheckedBeforeBindingRunsNoHandler() {
    // As a stored layout is read: the checked state comes before the event.
    RadioFixture f;
    f.buttons[1]->Check();
    f.BindAll();
    QVERIFY(f.seen.isEmpty());
    QVERIFY(f.buttons[1]->Checked());
    QVERIFY(QtTabStop(f.buttons[1]));
    QVERIFY(!QtTabStop(f.buttons[0]));
  }

  void ReleaseOutsideLeavesItFocusedAndUnchecked() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    forms::RadioButton* b = f.buttons[0];
    QWidget* w = WidgetOf(*b);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(QApplication::focusWidget(), w);
    QVERIFY(!b->Checked());
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 60));
    QCOMPARE(QApplication::focusWidget(), w);
    QVERIFY(b->Focused());
    QVERIFY(!b->Checked());
    QVERIFY(f.seen.isEmpty());
    QTest::keyClick(w, Qt::Key_Space);
    QVERIFY(b->Checked());
    QCOMPARE(f.seen.size(), 1);
  }

  void DoubleClickIsOneClick() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    // Through the window, as the desktop delivers a double-click.
    QWidget* b = WidgetOf(*f.buttons[2]);
    QWidget* window = WindowOf(*f.form);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, b->mapTo(window, b->rect().center()));
    QVERIFY(f.buttons[2]->Checked());
    QCOMPARE(f.seen.size(), 1);
  }

  void ClickOnTheOverlapLandsOnTheLaterButton() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    // r1 spans 48..96 of the panel, r2 starts at 88: panel x 92 is both.
    const QPoint in_panel(92, 16);
    QWidget* panel = WidgetOf(*f.panel);
    QWidget* hit = panel->childAt(in_panel);
    QCOMPARE(hit, WidgetOf(*f.buttons[2]));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(panel, in_panel));
    QVERIFY(f.buttons[2]->Checked());
    QVERIFY(!f.buttons[1]->Checked());
  }

  void ClickAnywhereInTheRectangleChecks() {
    // The empty part right of the caption answers the mouse too.
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    QWidget* b = WidgetOf(*f.buttons[1]);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 2, b->height() - 2));
    QVERIFY(f.buttons[1]->Checked());
  }

  void ProgramTextAndTypingPassQtsDefaultLength() {
    forms::Form form("Form");
    auto* field = new forms::Field(form, "field");
    const std::string long_text(40000, '7');
    field->SetText(long_text);
    QCOMPARE(field->Text().size(), long_text.size());
    QLineEdit* edit = qobject_cast<QLineEdit*>(WidgetOf(*field));
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("12"));
    QCOMPARE(field->Text().size(), long_text.size() + 2);
  }

  void EnterInAFieldGoesNowhere() {
    forms::Form form("Form");
    auto* field = new forms::Field(form, "field");
    QLineEdit* edit = qobject_cast<QLineEdit*>(WidgetOf(*field));
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(returned.count(), 0);
  }
};

QTEST_MAIN(FormControlsTest)
#include "form_controls_test.moc"

// The window layer's controls on a bare form: the radio check step, the
// radio buttons' mouse and keyboard rules, and the field's limits.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "forms/field.h"
#include "forms/form.h"
#include "forms/panel.h"
#include "forms/radio_button.h"
#include "forms/tab_order.h"

namespace {

// What the world looked like from inside a click handler.
struct Observation {
  QString handler;
  bool self_checked = false;
  bool self_tab_stop = false;
  int others_checked = 0;
  int others_tab_stops = 0;
};

// Three radio buttons on a panel, made in this order; the middle one is 49
// pixels wide and reaches 9 pixels under the last, as the xWDM buttons do.
struct RadioFixture {
  std::unique_ptr<forms::Form> form = std::make_unique<forms::Form>();
  forms::Panel* panel = nullptr;
  QList<forms::RadioButton*> buttons;
  QList<Observation> seen;

  RadioFixture() {
    form->resize(300, 100);
    panel = new forms::Panel(form->Client());
    panel->setGeometry(10, 10, 200, 40);
    forms::SetTabOrder(panel, 0);
    const QRect places[] = {{8, 8, 41, 17}, {48, 8, 49, 17}, {88, 8, 41, 17}};
    for (int i = 0; i < 3; ++i) {
      auto* button = new forms::RadioButton(panel);
      button->setObjectName(QStringLiteral("r%1").arg(i));
      button->setText(QStringLiteral("x%1").arg(i));
      button->setGeometry(places[i]);
      forms::SetTabOrder(button, i);
      buttons.append(button);
    }
  }

  void BindAll() {
    for (forms::RadioButton* button : buttons)
      button->SetOnClick([this, button] { seen.append(Observe(button)); });
  }

  Observation Observe(forms::RadioButton* self) const {
    Observation o;
    o.handler = self->objectName();
    o.self_checked = self->isChecked();
    o.self_tab_stop = (self->focusPolicy() & Qt::TabFocus) != 0;
    for (forms::RadioButton* other : buttons) {
      if (other == self) continue;
      o.others_checked += other->isChecked() ? 1 : 0;
      o.others_tab_stops += (other->focusPolicy() & Qt::TabFocus) != 0 ? 1 : 0;
    }
    return o;
  }

  bool Show() {
    form->show();
    return QTest::qWaitForWindowActive(form.get());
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
  }

  void CheckingACheckedButtonRunsNothing() {
    RadioFixture f;
    f.BindAll();
    f.buttons[1]->Check();
    f.buttons[1]->Check();
    QTest::mouseClick(f.buttons[1], Qt::LeftButton);
    QCOMPARE(f.seen.size(), 1);
  }

  void CheckedBeforeBindingRunsNoHandler() {
    // As a stored layout is read: the checked state comes before the event.
    RadioFixture f;
    f.buttons[1]->Check();
    f.BindAll();
    QVERIFY(f.seen.isEmpty());
    QVERIFY(f.buttons[1]->isChecked());
    QVERIFY(f.buttons[1]->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(f.buttons[0]->focusPolicy() & Qt::TabFocus));
  }

  void ReleaseOutsideLeavesItFocusedAndUnchecked() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    forms::RadioButton* b = f.buttons[0];
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(QApplication::focusWidget(), b);
    QVERIFY(!b->isChecked());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 60));
    QCOMPARE(QApplication::focusWidget(), b);
    QVERIFY(!b->isChecked());
    QVERIFY(f.seen.isEmpty());
    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(b->isChecked());
    QCOMPARE(f.seen.size(), 1);
  }

  void DoubleClickIsOneClick() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    // Through the window, as the desktop delivers a double-click.
    forms::RadioButton* b = f.buttons[2];
    QTest::mouseDClick(f.form->windowHandle(), Qt::LeftButton, {}, b->mapTo(f.form.get(), b->rect().center()));
    QVERIFY(f.buttons[2]->isChecked());
    QCOMPARE(f.seen.size(), 1);
  }

  void ClickOnTheOverlapLandsOnTheLaterButton() {
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    // r1 spans 48..96 of the panel, r2 starts at 88: panel x 92 is both.
    const QPoint in_panel(92, 16);
    QWidget* hit = f.panel->childAt(in_panel);
    QCOMPARE(hit, f.buttons[2]);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f.panel, in_panel));
    QVERIFY(f.buttons[2]->isChecked());
    QVERIFY(!f.buttons[1]->isChecked());
  }

  void ClickAnywhereInTheRectangleChecks() {
    // The empty part right of the caption answers the mouse too.
    RadioFixture f;
    f.BindAll();
    QVERIFY(f.Show());
    forms::RadioButton* b = f.buttons[1];
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 2, b->height() - 2));
    QVERIFY(b->isChecked());
  }

  void FieldHasNoLengthLimit() {
    forms::Form form;
    auto* field = new forms::Field(form.Client());
    const QString long_text(40000, QLatin1Char('7'));
    field->setText(long_text);
    QCOMPARE(field->text().size(), long_text.size());
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("12"));
    QCOMPARE(field->text().size(), long_text.size() + 2);
  }

  void EnterInAFieldGoesNowhere() {
    forms::Form form;
    auto* field = new forms::Field(form.Client());
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(returned.count(), 0);
  }
};

QTEST_MAIN(FormControlsTest)
#include "form_controls_test.moc"

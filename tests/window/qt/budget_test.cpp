// The link budget through the real window (the table's rows): field texts
// in, row labels, the verdict's text and colour, and the message boxes out;
// and each way of closing a box that a press opened.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "window_fixture.h"

using window_fixture::BoxWatch;
using window_fixture::ColourOf;
using window_fixture::Find;
using window_fixture::FromUtf8;
using window_fixture::RowResults;
using window_fixture::WidgetOf;
using window_fixture::WindowOf;

namespace {

using Inputs = QList<QPair<QString, QString>>;

const QString kWarning = FromUtf8(window_cases::kWarning);
const QString kError = FromUtf8(window_cases::kError);
const QStringList kZeros(6, QStringLiteral("0"));

Inputs ToQt(const window_cases::Inputs& inputs) {
  Inputs list;
  for (const window_cases::ControlText& input : inputs) list.append({FromUtf8(input.control), FromUtf8(input.text)});
  return list;
}

}  // namespace

class WindowBudgetTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { budget::AdoptDecimalSeparator(","); }

  void Press_data() {
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QColor>("colour");  // invalid: the window text colour, untouched
    for (const window_cases::BudgetCase& c : window_cases::BudgetCases())
      QTest::newRow(c.tag.c_str()) << QChar::fromLatin1(c.mark) << ToQt(c.inputs) << FromUtf8(c.rows)
                                   << FromUtf8(c.boxes) << FromUtf8(c.verdict) << ColourOf(c.colour);
  }

  void Press() {
    QFETCH(QChar, mark);
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, boxes);
    QFETCH(QString, verdict);
    QFETCH(QColor, colour);
    auto form = window_fixture::ShowWindow(mark.toLatin1());
    QVERIFY(form != nullptr);
    for (const auto& [name, text] : inputs) Find<forms::Field>(*form, name)->SetText(text.toStdString());

    BoxWatch watch(*form, &BoxWatch::Reject);
    QTest::mouseClick(WidgetOf(*form->Button1), Qt::LeftButton);

    QCOMPARE(watch.forced_closes, 0);
    QCOMPARE(watch.texts, boxes);
    QCOMPARE(RowResults(*form), rows);
    QCOMPARE(FromUtf8(form->Label17->Text()), verdict);
    QCOMPARE(ColourOf(form->Label17->FontColour()), colour);
    // A box shows what was written before it: the warning comes before any
    // row, the error after the rows written so far.
    for (qsizetype i = 0; i < watch.texts.size(); ++i) {
      if (watch.texts[i] == kWarning) QCOMPARE(watch.rows_while_open[i], kZeros);
      if (watch.texts[i] == kError) QCOMPARE(watch.rows_while_open[i], rows);
    }
    // The fields are read, never written.
    for (const auto& [name, text] : inputs) QCOMPARE(FromUtf8(Find<forms::Field>(*form, name)->Text()), text);
  }

  void ClosingTheBox_data() {
    QTest::addColumn<int>("way");  // its index in the table
    const auto& ways = window_cases::BoxCloses();
    for (std::size_t i = 0; i < ways.size(); ++i)
      if (ways[i].closes) QTest::newRow(ways[i].tag.c_str()) << int(i);
  }
  void ClosingTheBox() {
    QFETCH(int, way);
    const window_cases::BoxClose& close = window_cases::BoxCloses()[std::size_t(way)];
    const window_cases::BudgetCase& press = window_cases::PressWithAWarning();
    auto form = window_fixture::ShowWindow();
    QVERIFY(form != nullptr);
    for (const window_cases::ControlText& input : press.inputs)
      Find<forms::Field>(*form, input.control)->SetText(input.text);
    QStringList verdict_while_open;
    BoxWatch watch(*form, [&](forms::qt::MessageBox* box) {
      verdict_while_open.append(FromUtf8(form->Label17->Text()));
      QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box;
      switch (close.way) {
        case window_cases::BoxWay::kKey: {
          const qt_keys::QtKey key = qt_keys::ToQt(close.press);
          QTest::keyClick(key.key == Qt::Key_F4 ? box : target, key.key, key.modifiers);
          break;
        }
        case window_cases::BoxWay::kCloseBox: box->close(); break;
        case window_cases::BoxWay::kClickOk: QTest::mouseClick(box->OkButton(), Qt::LeftButton); break;
      }
    });
    QTest::mouseClick(WidgetOf(*form->Button1), Qt::LeftButton);
    QCOMPARE(watch.forced_closes, 0);
    QCOMPARE(watch.texts, FromUtf8(press.boxes));
    QCOMPARE(verdict_while_open, QStringList{QString()});
    // The press went on after the box: the verdict came after it closed.
    QCOMPARE(FromUtf8(form->Label17->Text()), FromUtf8(press.verdict));
    QCOMPARE(RowResults(*form), FromUtf8(press.rows));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), WindowOf(*form), window_fixture::kActiveWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), WidgetOf(*form->Button1), window_fixture::kActiveWaitMs);
  }
};

QTEST_MAIN(WindowBudgetTest)
#include "budget_test.moc"

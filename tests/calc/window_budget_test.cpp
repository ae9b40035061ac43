// The link budget through the real window: field texts in, row labels, the
// verdict's text and colour, and the message boxes out.
#include <QApplication>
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

// Shown when Edit1 is below Edit2; it does not end the press, so a verdict or an error still
// follows.
const QString kWarning = QStringLiteral("Мощность передатчика не может быть ниже чувствительности приемника");
// Shown when a text cannot be read or a number leaves its range; the press ends there with an
// empty verdict.
const QString kError = QStringLiteral("Проверьте правильность введенных данных");
// Also the verdict for a balance of exactly zero, as the rows that end in 0дБ check.
const QString kOk = QStringLiteral("Система работоспособна. Избыток: ");
const QString kShort = QStringLiteral("Система не работоспособна! Не хватает: ");
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
// One entry for each row label; a row that an error keeps from being written still shows 0.
const QStringList kZeros(6, QStringLiteral("0"));

// P 3, S -28, M 3; 40 km at 0,25; 10 splices at 0,05; 4 connectors at 0,5.
Inputs Operable() {
  // The budget is 3 - (-28) - 3 = 28 and the losses are 10 + 0,5 + 2 = 12,5, which leaves 15,5.
  // The losses per unit are not set here, so they keep the texts the window starts with.
  return {{"Edit1", "3"}, {"Edit2", "-28"}, {"Edit16", "3"}, {"Edit3", "40"}, {"Edit4", "10"}, {"Edit5", "4"}};
}

// Changes a copy of base: a name already there gets the new text, a new name goes to the end, so
// no field is set twice.
Inputs With(Inputs base, const Inputs& more) {
  for (const auto& [name, text] : more) {
    bool replaced = false;
    for (auto& entry : base) {
      if (entry.first == name) {
        entry.second = text;
        replaced = true;
      }
    }
    if (!replaced) base.append({name, text});
  }
  return base;
}

}  // namespace

// Qt Test runs Press and ClosingTheBox once for each row of the slot with the same name and _data,
// and cleanup after each of those runs.
class WindowBudgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Puts the comma back, so that a row run with the full stop does not pass its mark on to the
  // next.
  void cleanup() { budget::AdoptDecimalSeparator(","); }

  // Fields not named in a row keep their start texts, which count as Edit1 0, Edit2 0 and Edit16
  // 3; hence the shortfall of 3 when nothing is typed.
  void Press_data() {
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QColor>("colour");  // invalid: the window text colour, untouched

    const QChar comma(u',');
    QTest::newRow("as at start") << comma << Inputs{} << kZeros << QStringList{} << kShort + "3дБ" << kRed;
    QTest::newRow("operable") << comma << Operable() << QStringList{"10", "0,5", "2", "0", "0", "0"}
                              << QStringList{} << kOk + "15,5дБ" << kGreen;
    QTest::newRow("1310 loss") << comma << With(Operable(), {{"Edit8", "0,35"}})
                               << QStringList{"14", "0,5", "2", "0", "0", "0"} << QStringList{} << kOk + "11,5дБ"
                               << kGreen;
    // -30 is below -28, so the warning comes first; then -30 + 28 - 3 - 12,5 = -17,5.
    QTest::newRow("warning, then short") << comma << With(Operable(), {{"Edit1", "-30"}})
                                         << QStringList{"10", "0,5", "2", "0", "0", "0"} << QStringList{kWarning}
                                         << kShort + "17,5дБ" << kRed;
    QTest::newRow("warning, negative margin")
        << comma << Inputs{{"Edit1", "-30"}, {"Edit2", "-28"}, {"Edit16", "-1"}} << kZeros << QStringList{kWarning}
        << kShort + "1дБ" << kRed;
    QTest::newRow("balance exactly zero") << comma << Inputs{{"Edit1", "3"}, {"Edit2", "0"}, {"Edit16", "3"}}
                                          << kZeros << QStringList{} << kOk + "0дБ" << kGreen;
    // The balance is -1E-400, which extended holds but double rounds to negative zero. It must
    // pass as not short and print without a minus sign.
    QTest::newRow("balance negative zero") << comma << Inputs{{"Edit16", "1E-400"}} << kZeros << QStringList{}
                                           << kOk + "0дБ" << kGreen;
    // 119,8 * 0,25 = 29,95, and the nearest double lies slightly below that. Subtracting it from
    // 30 shows the difference in the last digits; a total kept in extended would give 0,05.
    QTest::newRow("total held as double")
        << comma << Inputs{{"Edit2", "-30"}, {"Edit16", "0"}, {"Edit3", "119,8"}}
        << QStringList{"29,95", "0", "0", "0", "0", "0"} << QStringList{} << kOk + "0,0500000000000007дБ" << kGreen;
    // 1E16 + 1 has no double of its own and would fall back to 1E16, giving 0. Extended keeps the
    // 1.
    QTest::newRow("budget held extended") << comma << Inputs{{"Edit1", "1E16"}, {"Edit2", "-1"}, {"Edit16", "1E16"}}
                                          << kZeros << QStringList{} << kOk + "1дБ" << kGreen;
    // The second loss is 1E16 + 1, though its label shows 1E16. Adding the first row's 1 gives
    // 1E16 + 2, which a double holds exactly, so 2 is missing. Had the loss been rounded to double
    // first, the balance would be 0.
    QTest::newRow("row loss enters unrounded")
        << comma
        << Inputs{{"Edit1", "1E16"}, {"Edit16", "0"}, {"Edit3", "1"}, {"Edit8", "1"}, {"Edit4", "10000000000000001"},
                  {"Edit9", "1"}}
        << QStringList{"1", "1E16", "0", "0", "0", "0"} << QStringList{} << kShort + "2дБ" << kRed;
    // 2^64 + 2049 lies halfway between two extended values and goes to the even one, 2^64 + 2048.
    // That is halfway between two doubles and goes to 2^64, so the balance is 0. Rounding once,
    // straight to double, would give 2^64 + 4096 and a shortfall.
    QTest::newRow("each addition rounds twice")
        << comma
        << Inputs{{"Edit1", "18446744073709551616"}, {"Edit16", "0"}, {"Edit3", "18446744073709551616"},
                  {"Edit8", "1"}, {"Edit4", "2049"}, {"Edit9", "1"}}
        << QStringList{"1,84467440737096E19", "2049", "0", "0", "0", "0"} << QStringList{} << kOk + "0дБ" << kGreen;
    // A negative count is accepted: -4 * 0,25 = -1 is a gain, so the balance is 28 + 1 = 29.
    QTest::newRow("negative count") << comma << Inputs{{"Edit1", "3"}, {"Edit2", "-28"}, {"Edit3", "-4"}}
                                    << QStringList{"-1", "0", "0", "0", "0", "0"} << QStringList{} << kOk + "29дБ"
                                    << kGreen;
    // Rows are written one at a time, so the first two stay when the third fails.
    QTest::newRow("letters in row 3") << comma << With(Operable(), {{"Edit10", "abc"}})
                                      << QStringList{"10", "0,5", "0", "0", "0", "0"} << QStringList{kError}
                                      << QString() << QColor();
    QTest::newRow("power empty") << comma << Inputs{{"Edit1", ""}} << kZeros << QStringList{kError} << QString()
                                 << QColor();
    // 1E400 fits extended, so the row is written; the error comes when the total has to fit a
    // double.
    QTest::newRow("total beyond double") << comma << Inputs{{"Edit3", "1E200"}, {"Edit8", "1E200"}}
                                         << QStringList{"1E400", "0", "0", "0", "0", "0"} << QStringList{kError}
                                         << QString() << QColor();
    // 1E5000 is beyond extended too, so the error comes before the row is written.
    QTest::newRow("product beyond extended") << comma << Inputs{{"Edit3", "1E2500"}, {"Edit8", "1E2500"}} << kZeros
                                             << QStringList{kError} << QString() << QColor();
    QTest::newRow("balance beyond double") << comma << Inputs{{"Edit1", "1E309"}} << kZeros << QStringList{kError}
                                           << QString() << QColor();
    // 1E-4940 is below the smallest normal extended value but not zero. Underflow is no error, and
    // the row shows 0.
    QTest::newRow("denormal product") << comma << Inputs{{"Edit3", "1E-2470"}, {"Edit8", "1E-2470"}} << kZeros
                                      << QStringList{} << kShort + "3дБ" << kRed;
    QTest::newRow("warning and error in one press") << comma << Inputs{{"Edit1", "-30"}, {"Edit3", "x"}} << kZeros
                                                    << QStringList{kWarning, kError} << QString() << QColor();

    const QChar stop(u'.');
    // The start texts of the losses have commas, which cannot be read once the mark is a full
    // stop.
    QTest::newRow("full stop, texts at start") << stop << Inputs{} << kZeros << QStringList{kError} << QString()
                                               << QColor();
    // Edit11 and Edit14 are retyped as well: their rows come to 0, but their texts must still be
    // readable.
    QTest::newRow("full stop, typed with full stops")
        << stop
        << With(Operable(), {{"Edit8", "0.25"}, {"Edit9", "0.05"}, {"Edit10", "0.5"}, {"Edit11", "0.5"},
                             {"Edit14", "1.2"}})
        << QStringList{"10", "0.5", "2", "0", "0", "0"} << QStringList{} << kOk + "15.5дБ" << kGreen;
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

    // The watch must be in place before the click, which returns only after the boxes have closed.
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
    QTest::addColumn<QString>("way");
    QTest::newRow("enter") << "enter";
    QTest::newRow("escape") << "escape";
    QTest::newRow("space") << "space";
    QTest::newRow("close box") << "close";
    QTest::newRow("alt f4") << "altf4";
  }
  void ClosingTheBox() {
    QFETCH(QString, way);
    auto form = window_fixture::ShowWindow();
    QVERIFY(form != nullptr);
    // -30 is below -28, which brings up the warning; the balance is then -30 + 28 - 3 = -5.
    form->Edit1->SetText("-30");
    form->Edit2->SetText("-28");
    QStringList verdict_while_open;
    BoxWatch watch(*form, [&](forms::qt::MessageBox* box) {
      verdict_while_open.append(FromUtf8(form->Label17->Text()));
      // Keys go to the widget with the focus, as from a real keyboard, or to the box itself if
      // nothing has it.
      QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box;
      if (way == QLatin1String("enter")) QTest::keyClick(target, Qt::Key_Return);
      if (way == QLatin1String("escape")) QTest::keyClick(target, Qt::Key_Escape);
      if (way == QLatin1String("space")) QTest::keyClick(target, Qt::Key_Space);
      if (way == QLatin1String("close")) box->close();
      if (way == QLatin1String("altf4")) QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
    });
    QTest::mouseClick(WidgetOf(*form->Button1), Qt::LeftButton);
    QCOMPARE(watch.forced_closes, 0);
    QCOMPARE(watch.texts, QStringList{kWarning});
    // One box was seen, and the verdict was still empty while it was open.
    QCOMPARE(verdict_while_open, QStringList{QString()});
    // The press went on after the box: the verdict came after it closed.
    QCOMPARE(FromUtf8(form->Label17->Text()), kShort + "5дБ");
    // The window system may hand activation back some time after the box closes, so this waits
    // instead of checking once.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), WindowOf(*form), window_fixture::kActiveWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), WidgetOf(*form->Button1), window_fixture::kActiveWaitMs);
  }
};

// Supplies a main that makes the QApplication, which must exist before any widget.
QTEST_MAIN(WindowBudgetTest)
#include "window_budget_test.moc"

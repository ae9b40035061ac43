// The window on screens of other densities. Each density needs a process of
// its own, since the platform fixes the screen's density when it starts: the
// test runs itself as a child with QT_FONT_DPI set and Qt's own scaling left
// to the program, and the child reports what it built.
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QScrollBar>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "calc/calc.h"
#include "calc/layout.h"
#include "forms/application.h"
#include "forms/density.h"
#include "forms/fonts.h"

namespace {

constexpr std::string_view kChildFlag = "--report-window";

// The window's client area as stored: the outer rectangle 312, 0, 414 by 582
// less the classic frame of 4 pixels and the caption bar of 19, which is
// assumed where no window manager says which frame it draws.
const QRect kStoredWindow(316, 23, 406, 555);

// The child: builds the window as the program does, shows it and writes one
// line per fact: "density D RATIO", "bitmap 0|1", "window X Y W H",
// "scrollbars H V", "extent W H", "font NAME TEXTHEIGHT" and
// "control NAME X Y W H".
int ReportWindow(int argc, char** argv) {
  forms::Application app(argc, argv);
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 2;
  QCoreApplication::processEvents();
  QTextStream out(stdout);
  out << "density " << forms::ScreenDensity(&form) << ' ' << form.devicePixelRatioF() << '\n';
  out << "bitmap " << (forms::HaveBitmapDialogFont() ? 1 : 0) << '\n';
  out << "window " << form.x() << ' ' << form.y() << ' ' << form.width() << ' ' << form.height() << '\n';
  out << "scrollbars " << (form.horizontalScrollBar()->isVisible() ? 1 : 0) << ' '
      << (form.verticalScrollBar()->isVisible() ? 1 : 0) << '\n';
  out << "extent " << form.ScrollExtent().width() << ' ' << form.ScrollExtent().height() << '\n';
  out << "font Form " << forms::TextHeight(form.font()) << '\n';
  out << "font Label1 " << forms::TextHeight(form.Label1->font()) << '\n';
  out << "font Label17 " << forms::TextHeight(form.Label17->font()) << '\n';
  for (const calc::ControlRow& row : calc::kControls) {
    const QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
    const auto* control = form.findChild<QWidget*>(name);
    if (control == nullptr) return 3;
    const QRect r = control->geometry();
    out << "control " << name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
  }
  return 0;
}

// What the child reported, by the first word or two of each line.
struct Report {
  QMap<QString, QList<double>> values;
  QList<double> Get(const QString& key) const { return values.value(key); }
  QRect Rect(const QString& key) const {
    const QList<double> v = values.value(key);
    return v.size() == 4 ? QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])) : QRect();
  }
};

Report RunChild(int dpi, QString* error) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
  // The program itself must turn Qt's own scaling off.
  env.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
  env.remove(QStringLiteral("QT_SCALE_FACTOR"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag.data(), kChildFlag.size())});
  Report report;
  if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    *error = QStringLiteral("child failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
    return report;
  }
  for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    QStringList words = line.split(u' ');
    const int key_words = (words[0] == u"control" || words[0] == u"font") ? 2 : 1;
    const QString key = words.mid(0, key_words).join(u' ');
    QList<double> numbers;
    for (const QString& w : words.mid(key_words)) numbers.append(w.toDouble());
    report.values.insert(key, numbers);
  }
  return report;
}

// One scaled edge, worked out apart from the layer: the ratio's value
// rounded to the nearest pixel (with 13 as the divisor no value falls
// halfway).
int ScaledEdge(int edge, int text_height) { return int(std::lround(edge * double(text_height) / 13.0)); }

QRect Scaled(const QRect& stored, int text_height) {
  const int left = ScaledEdge(stored.left(), text_height);
  const int top = ScaledEdge(stored.top(), text_height);
  const int right = ScaledEdge(stored.x() + stored.width(), text_height);
  const int bottom = ScaledEdge(stored.y() + stored.height(), text_height);
  return QRect(left, top, right - left, bottom - top);
}

QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

class WindowDensityTest : public QObject {
  Q_OBJECT

 private slots:
  void FitsTheDensity_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("text_height");     // of the base font: its strike's line height
    QTest::addColumn<int>("label1_height");   // Label1's own font, scaled by the ratio
    QTest::addColumn<int>("label17_height");  // the verdict font, scaled by the ratio
    QTest::addColumn<bool>("scrolls");
    // 96: 11 px, the 13-pixel strike. 120: 11 * 1.25 = 13.75 gives 14, the
    // 13-pixel character strike (line 16); Label1 11 * 16/13 = 13.5 gives 14
    // (line 16), Label17 13 * 16/13 = 16 (line 20). 144: 16.5 gives 17, the
    // 16-pixel character strike (line 20); Label1 16.9 gives 17 and Label17
    // 20, both the largest strike (line 20).
    QTest::newRow("96dpi") << 96 << 13 << 13 << 16 << false;
    QTest::newRow("120dpi") << 120 << 16 << 16 << 20 << true;
    QTest::newRow("144dpi") << 144 << 20 << 20 << 20 << true;
  }

  void FitsTheDensity() {
    QFETCH(int, dpi);
    QFETCH(int, text_height);
    QFETCH(int, label1_height);
    QFETCH(int, label17_height);
    QFETCH(bool, scrolls);
    QString error;
    const Report report = RunChild(dpi, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Qt's own scaling is off: the window's pixels are the screen's.
    QCOMPARE(report.Get(QStringLiteral("density")), (QList<double>{double(dpi), 1.0}));
    // The window's own place and size are never scaled.
    QCOMPARE(report.Rect(QStringLiteral("window")), kStoredWindow);
    QCOMPARE(report.Get(QStringLiteral("scrollbars")),
             (QList<double>{scrolls ? 1.0 : 0.0, scrolls ? 1.0 : 0.0}));

    if (report.Get(QStringLiteral("bitmap")) != QList<double>{1.0}) QSKIP("text heights follow the stand-in face");
    QCOMPARE(report.Get(QStringLiteral("font Form")), QList<double>{double(text_height)});
    QCOMPARE(report.Get(QStringLiteral("font Label1")), QList<double>{double(label1_height)});
    QCOMPARE(report.Get(QStringLiteral("font Label17")), QList<double>{double(label17_height)});

    QSize extent(0, 0);
    for (const calc::ControlRow& row : calc::kControls) {
      const QString key = QStringLiteral("control ") + Name(row.name);
      const QRect got = report.Rect(key);
      const QRect stored(row.left, row.top, row.width, row.height);
      const QRect expected = Scaled(stored, text_height);
      const bool is_label = std::holds_alternative<forms::Label* TForm1::*>(row.slot);
      const bool is_field = std::holds_alternative<forms::Field* TForm1::*>(row.slot);
      if (dpi == 96 || (!is_label && !is_field)) {
        QVERIFY2(got == (dpi == 96 ? stored : expected), qPrintable(key));
      } else if (is_field) {
        // Scaled edges, but the height of the field's font.
        QVERIFY2(got.topLeft() == expected.topLeft() && got.width() == expected.width(), qPrintable(key));
        QVERIFY2(got.height() == text_height + 8, qPrintable(key));
      } else {
        // A label keeps its scaled anchor edge and takes its text's size.
        const int font_height = row.name == "Label17" ? label17_height : row.name == "Label1" ? label1_height : text_height;
        QVERIFY2(got.y() == expected.y() && got.height() == font_height, qPrintable(key));
        if (row.align == calc::Align::Right) {
          QVERIFY2(got.x() + got.width() == expected.x() + expected.width(), qPrintable(key));
        } else {
          QVERIFY2(got.x() == expected.x(), qPrintable(key));
        }
      }
      if (row.parent == calc::kWindow) extent = extent.expandedTo(QSize(got.x() + got.width(), got.y() + got.height()));
    }
    QCOMPARE(report.Get(QStringLiteral("extent")), (QList<double>{double(extent.width()), double(extent.height())}));
  }

  // A few rectangles worked out by hand, so that the rounding shows: edges
  // are scaled and rounded, sizes follow from them.
  void ScalesEdgesNotSizes_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // 16/13: 8 -> 9.85 -> 10, 160 -> 196.9 -> 197, 393 -> 483.7 -> 484,
    // 465 -> 572.3 -> 572.
    QTest::newRow("120dpi-GroupBox2") << 120 << "GroupBox2" << QRect(10, 197, 474, 375);
    // 496 -> 610.46 -> 610, 537 -> 660.9 -> 661: 51 high, where 41 * 16/13
    // alone would round to 50.
    QTest::newRow("120dpi-Button1") << 120 << "Button1" << QRect(10, 610, 474, 51);
    // In Panel1: 88 -> 108.3 -> 108, 8 -> 10, 137 -> 168.6 -> 169, 25 -> 30.8 -> 31.
    QTest::newRow("120dpi-RadioButton5") << 120 << "RadioButton5" << QRect(108, 10, 61, 21);
    // 20/13: 8 -> 12.3 -> 12, 160 -> 246.2 -> 246, 393 -> 604.6 -> 605,
    // 465 -> 715.4 -> 715.
    QTest::newRow("144dpi-GroupBox2") << 144 << "GroupBox2" << QRect(12, 246, 593, 469);
    // 16 -> 24.6 -> 25, 256 -> 393.8 -> 394, 193 -> 296.9 -> 297, 289 -> 444.6 -> 445.
    QTest::newRow("144dpi-Panel1") << 144 << "Panel1" << QRect(25, 394, 272, 51);
  }

  void ScalesEdgesNotSizes() {
    QFETCH(int, dpi);
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    if (!reports_.contains(dpi)) {
      QString error;
      reports_.insert(dpi, RunChild(dpi, &error));
      QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    const Report& report = reports_[dpi];
    if (report.Get(QStringLiteral("bitmap")) != QList<double>{1.0}) QSKIP("text heights follow the stand-in face");
    QCOMPARE(report.Rect(QStringLiteral("control ") + name), rect);
  }

 private:
  QMap<int, Report> reports_;
};

int main(int argc, char** argv) {
  if (argc >= 2 && argv[1] == kChildFlag) return ReportWindow(argc, argv);
  QCoreApplication app(argc, argv);
  WindowDensityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_density_test.moc"

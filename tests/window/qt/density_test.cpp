// The window on screens of other densities (the table's rows). Each density needs a process of
// its own, since the platform fixes the screen's density when it starts: the
// test runs itself as a child with QT_FONT_DPI set and Qt's own scaling left
// to the program, and the child reports what it built.
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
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
#include "forms/application.h"
#include "forms/qt/door.h"
#include "window_cases.h"

namespace {

constexpr std::string_view kChildFlag = "--report-window";

// The window's place and outer size as stored, frame included.
const QRect kStoredWindow(312, 0, 414, 582);

// The text height of a font as the layout counts it: the height of the line
// that holds the digit "0".
int TextHeight(const QFont& font) { return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height(); }

// The child: builds the window as the program does, shows it and writes one
// line per fact: "density D RATIO", "bitmap 0|1", "window X Y W H",
// "scrollbars H V", "extent W H", "font NAME TEXTHEIGHT" and
// "control NAME X Y W H".
int ReportWindow(int argc, char** argv) {
  forms::Application app(argc, argv);
  TForm1 form;
  form.Show();
  QScrollArea* window = forms::qt::WindowOf(form);
  if (!QTest::qWaitForWindowExposed(window, 30000)) return 2;
  QCoreApplication::processEvents();
  QTextStream out(stdout);
  out << "density " << form.ScreenDensity() << ' ' << window->devicePixelRatioF() << '\n';
  out << "bitmap " << (QFontInfo(window->font()).family() == QLatin1String("MS Sans Serif") ? 1 : 0) << '\n';
  const QRect outer = window->frameGeometry();
  out << "window " << outer.x() << ' ' << outer.y() << ' ' << outer.width() << ' ' << outer.height() << '\n';
  out << "scrollbars " << (window->horizontalScrollBar()->isVisible() ? 1 : 0) << ' '
      << (window->verticalScrollBar()->isVisible() ? 1 : 0) << '\n';
  out << "extent " << form.ScrollExtent().width << ' ' << form.ScrollExtent().height << '\n';
  out << "font Form " << TextHeight(window->font()) << '\n';
  out << "font Label1 " << TextHeight(forms::qt::WidgetOf(*form.Label1)->font()) << '\n';
  out << "font Label17 " << TextHeight(forms::qt::WidgetOf(*form.Label17)->font()) << '\n';
  for (const window_cases::ControlBox& box : window_cases::Boxes()) {
    const QString name = QString::fromStdString(box.name);
    const auto* control = window->findChild<QWidget*>(name);
    if (control == nullptr) return 3;
    const QRect r = control->geometry();
    out << "control " << name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
  }
  // The window as it renders, to be seen beside the Win32 window at the same
  // density (tests/window/side_by_side.py joins the two).
  const QString shots = qEnvironmentVariable("WINDOW_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    const QString path = shots + QStringLiteral("/density-%1dpi-qt.bmp").arg(form.ScreenDensity());
    out << "screenshot " << (window->grab().save(path, "BMP") ? 1 : 0) << '\n';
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
  if (!child.waitForFinished(90000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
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
    QTest::addColumn<int>("label1_width");    // Label1's text in its font's strike
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QSize>("extent");
    for (const window_cases::DensityCase& c : window_cases::DensityCases())
      QTest::newRow(c.tag.c_str()) << c.dpi << c.text_height << c.label1_text_height << c.verdict_text_height
                                   << c.label1_width << c.scrolls << QSize(c.extent_width, c.extent_height);
  }

  void FitsTheDensity() {
    QFETCH(int, dpi);
    QFETCH(int, text_height);
    QFETCH(int, label1_height);
    QFETCH(int, label17_height);
    QFETCH(int, label1_width);
    QFETCH(bool, scrolls);
    QFETCH(QSize, extent);
    QString error;
    const Report report = RunChild(dpi, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The screenshot was saved where the test's environment asks for it.
    if (qEnvironmentVariableIsSet("WINDOW_SCREENSHOT_DIR"))
      QCOMPARE(report.Get(QStringLiteral("screenshot")), QList<double>{1.0});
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
    QCOMPARE(report.Rect(QStringLiteral("control Label1")).width(), label1_width);

    QSize reached(0, 0);
    for (const window_cases::ControlBox& row : window_cases::Boxes()) {
      const QString key = QStringLiteral("control ") + Name(row.name);
      const QRect got = report.Rect(key);
      const QRect stored(row.left, row.top, row.width, row.height);
      const QRect expected = Scaled(stored, text_height);
      const bool is_label = row.kind == window_cases::Kind::kLabel;
      const bool is_field = row.kind == window_cases::Kind::kField;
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
        if (row.anchor == window_cases::Anchor::kRightEdge) {
          QVERIFY2(got.x() + got.width() == expected.x() + expected.width(), qPrintable(key));
        } else {
          QVERIFY2(got.x() == expected.x(), qPrintable(key));
        }
      }
      if (row.parent.empty()) reached = reached.expandedTo(QSize(got.x() + got.width(), got.y() + got.height()));
    }
    // The extent is what the window's own controls reach.
    QCOMPARE(report.Get(QStringLiteral("extent")), (QList<double>{double(reached.width()), double(reached.height())}));
    QCOMPARE(reached, extent);
  }

  // A few rectangles worked out by hand, so that the rounding shows: edges
  // are scaled and rounded, sizes follow from them.
  void ScalesEdgesNotSizes_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    for (const window_cases::DensityCase& c : window_cases::DensityCases())
      for (const window_cases::ScaledBox& box : c.boxes)
        QTest::addRow("%s-%s", c.tag.c_str(), box.name.c_str())
            << c.dpi << QString::fromStdString(box.name) << QRect(box.left, box.top, box.width, box.height);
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

#include "density_test.moc"

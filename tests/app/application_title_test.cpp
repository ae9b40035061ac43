// The application title as derived from the program file's path.
#include <QTest>

#include "forms/application.h"

// Each row pairs a path with the title expected for it, and the slot compares the two as Unicode
// text. Together the rows fix the rules: the name starts after the last slash or backslash, ends
// at its first dot, keeps its first letter as it is and has the rest in lower case.
class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void derivesTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain-exe") << "ABC.exe" << "Abc";
    QTest::newRow("inner-dots") << "x.y.z.exe" << "x";
    QTest::newRow("no-extension") << "RATE" << "Rate";
    QTest::newRow("windows-path") << "C:\\Tools\\LINK.Budget.EXE" << "Link";
    QTest::newRow("unix-path") << "/usr/local/bin/tessavo" << "tessavo";
    QTest::newRow("unix-path-capital") << "/usr/local/bin/Tessavo.bin" << "Tessavo";
    QTest::newRow("dot-in-folder-only") << "/opt/v1.2/CALC" << "Calc";
    QTest::newRow("mixed-separators") << "D:/apps\\sub/PoWeR.exe" << "Power";
    QTest::newRow("first-keeps-case") << "tESSAVO" << "tessavo";
    QTest::newRow("cyrillic") << "/home/u/РАСЧЁТ.exe" << "Расчёт";
    QTest::newRow("one-letter") << "Q" << "Q";
    // Nothing stands before the first dot here, or after the last separator below, so the title is
    // empty.
    QTest::newRow("leading-dot") << "/home/u/.hidden" << "";
    QTest::newRow("trailing-separator") << "C:\\Tools\\" << "";
  }
  void derivesTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(forms::ApplicationTitleFromPath(path.toStdString())), title);
  }
};

QTEST_APPLESS_MAIN(ApplicationTitleTest)
#include "application_title_test.moc"

// The application title as derived from the program file's path (the
// table's rows).
#include <QTest>

#include "forms/application.h"
#include "window_cases.h"

// Feeds each row's path to ApplicationTitleFromPath and compares the result with the row's title,
// passing both texts through QString; no application object is made, so the function has to work
// without one.
class TitleTest : public QObject {
  Q_OBJECT

 private slots:
  void derivesTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    for (const window_cases::TitleCase& c : window_cases::TitleCases())
      QTest::newRow(c.tag.c_str()) << QString::fromStdString(c.path) << QString::fromStdString(c.title);
  }
  void derivesTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(forms::ApplicationTitleFromPath(path.toStdString())), title);
  }
};

QTEST_APPLESS_MAIN(TitleTest)
#include "title_test.moc"

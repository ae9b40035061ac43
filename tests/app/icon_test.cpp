// The program's icon: read at start from the resource that the program
// embeds, as the picture it is, without Qt's image plugins (each a library
// that the start would load before the window can show).
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QTest>

#include "app_test_main.h"

class IconTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIconIsTheEmbeddedPicture() {
    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.front(), QSize(160, 101));
  }

  void noImagePluginIsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Gui"));  // the map is readable and complete
    QVERIFY2(!mapped.contains("/imageformats/"), "an image plugin was loaded to read the icon");
  }
};

FORMS_APP_TEST_MAIN(IconTest)

#include "icon_test.moc"

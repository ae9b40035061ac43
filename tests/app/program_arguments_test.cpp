// The program takes no command line, and the toolkit is given none either:
// Qt's own options on the program's command line change nothing, while Qt's
// environment variables still apply (QT_QPA_PLATFORM=offscreen here).
#include <QGuiApplication>
#include <QScrollArea>
#include <QTest>

#include <array>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/qt/door.h"

namespace {

// The command line as a user might type it after the program's name.
char kTitle[] = "-title";
char kTitleValue[] = "Foo";
char kGeometry[] = "-geometry";
char kGeometryValue[] = "200x200+0+0";
char kPlatform[] = "-platform";
char kPlatformValue[] = "minimal";
char kReverse[] = "-reverse";

int g_argc_after = 0;

}  // namespace

class ProgramArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void qtSeesOnlyTheProgramsPath() {
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    // The caller's arguments are left as they were, nothing taken out.
    QCOMPARE(g_argc_after, 8);
  }

  void platformComesFromTheEnvironment() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen")); }

  void layoutStaysLeftToRight() { QVERIFY(!QGuiApplication::isRightToLeft()); }

  void firstWindowKeepsItsCaptionAndPlace() {
    forms::Form form("Form1");
    form.SetCaption("Tessavo");
    form.SetOuterBounds(312, 0, 414, 582);
    form.Show();
    QScrollArea* window = forms::qt::WindowOf(form);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tessavo"));
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Tessavo"));
    QCOMPARE(window->frameGeometry(), QRect(312, 0, 414, 582));
  }
};

int main(int argc, char** argv) {
  std::array<char*, 9> arguments = {argc > 0 ? argv[0] : nullptr, kTitle, kTitleValue, kGeometry, kGeometryValue,
                                    kPlatform, kPlatformValue, kReverse, nullptr};
  int count = 8;
  forms::Application app(count, arguments.data());
  g_argc_after = count;
  ProgramArgumentsTest test;
  return QTest::qExec(&test, 1, argv);
}

#include "program_arguments_test.moc"

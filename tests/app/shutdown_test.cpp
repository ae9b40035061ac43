// The end of the program, also while a message box is open. Each case runs
// this executable again as a small program of its own (one application
// object per process), which writes a trace of what happened and exits; the
// test reads the trace and the exit code.
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "forms/qt/door.h"

namespace {

constexpr char kScenarioVariable[] = "FORMS_SHUTDOWN_SCENARIO";
// A program under test that has not ended by then has hung; generous, for a
// busy machine. The test waits longer for it.
constexpr int kHangMs = 30000;
constexpr int kProgramWaitMs = 60000;

void Trace(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// How the program is told to end, by scenario name.
void TellToEnd(const QByteArray& scenario, const forms::Form& window) {
  if (scenario.endsWith("sigterm")) ::kill(::getpid(), SIGTERM);
  if (scenario.endsWith("sighup")) ::kill(::getpid(), SIGHUP);
  if (scenario.endsWith("sigint")) ::kill(::getpid(), SIGINT);
  if (scenario.endsWith("session-quit")) QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  if (scenario.endsWith("window-close")) forms::qt::WindowOf(window)->close();
}

// The program under test: a window whose "handler" shows two boxes in a row,
// as the calculation shows a warning and then an error. It is told to end
// once the first box is shown, or, without boxes, once its loop runs.
int RunScenario(int argc, char** argv, const QByteArray& scenario) {
  forms::Application app(argc, argv);
  forms::Form window("Window");
  forms::qt::WindowOf(window)->resize(200, 100);
  window.Show();
  const bool with_box = scenario.startsWith("box-");
  QObject context;
  QObject::connect(&forms::qt::Boxes(), &forms::qt::BoxSignals::Shown, &context, [&](forms::qt::MessageBox* box) {
    Trace("shown " + box->TextLabel()->text());
    // Queued: the box's loop is running by then.
    QMetaObject::invokeMethod(box, [&] { TellToEnd(scenario, window); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(0, [&] {
    if (!with_box) {
      TellToEnd(scenario, window);
      return;
    }
    Trace("handler start");
    forms::ShowMessage("one");
    Trace("box one returned");
    forms::ShowMessage("two");
    Trace("box two returned");
    Trace("handler end");
  });
  // A program that failed to end would hang; end it with a code the test
  // can tell apart.
  QTimer::singleShot(kHangMs, [] {
    Trace("still running");
    std::_Exit(3);
  });
  const int code = app.Run();
  Trace("loop returned");
  return code;
}

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void endsWithCodeZero_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("trace");
    const QStringList with_box = {"handler start", "shown one", "box one returned", "box two returned", "handler end",
                                  "loop returned"};
    const QStringList idle = {"loop returned"};
    QTest::newRow("box-sigterm") << "box-sigterm" << with_box;
    QTest::newRow("box-sighup") << "box-sighup" << with_box;
    QTest::newRow("box-sigint") << "box-sigint" << with_box;
    QTest::newRow("box-session-quit") << "box-session-quit" << with_box;
    QTest::newRow("idle-sigterm") << "idle-sigterm" << idle;
    QTest::newRow("idle-session-quit") << "idle-session-quit" << idle;
    QTest::newRow("idle-window-close") << "idle-window-close" << idle;
  }
  void endsWithCodeZero() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, trace);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScenarioVariable, scenario);
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(kProgramWaitMs));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(out.split('\n', Qt::SkipEmptyParts), trace);
    QCOMPARE(program.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  if (const QByteArray scenario = qgetenv(kScenarioVariable); !scenario.isEmpty())
    return RunScenario(argc, argv, scenario);
  QCoreApplication app(argc, argv);
  ShutdownTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "shutdown_test.moc"

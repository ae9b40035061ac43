// The end of the program, also while a message box is open. Each case runs
// this executable again as a small program of its own (one application
// object per process), which writes a trace of what happened and exits; the
// test reads the trace and the exit code.
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "forms/application.h"
#include "forms/message_box.h"

namespace {

constexpr char kScenarioVariable[] = "FORMS_SHUTDOWN_SCENARIO";

void Trace(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// How the program is told to end, by scenario name.
void TellToEnd(const QByteArray& scenario, QWidget& window) {
  if (scenario.endsWith("sigterm")) ::kill(::getpid(), SIGTERM);
  if (scenario.endsWith("sighup")) ::kill(::getpid(), SIGHUP);
  if (scenario.endsWith("sigint")) ::kill(::getpid(), SIGINT);
  if (scenario.endsWith("session-quit")) QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  if (scenario.endsWith("window-close")) window.close();
}

class ShowWatcher : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<forms::MessageBox*>(watched)) Trace("shown " + box->TextLabel()->text());
    }
    return false;
  }
};

// The program under test: a window whose "handler" shows two boxes in a row,
// as the calculation shows a warning and then an error.
int RunScenario(int argc, char** argv, const QByteArray& scenario) {
  forms::Application app(argc, argv);
  ShowWatcher watcher;
  app.installEventFilter(&watcher);
  QWidget window;
  window.resize(200, 100);
  window.show();
  if (scenario.startsWith("box-")) {
    QTimer::singleShot(0, [&] {
      Trace("handler start");
      QTimer::singleShot(100, [&] { TellToEnd(scenario, window); });
      forms::ShowMessage(QStringLiteral("one"));
      Trace("box one returned");
      forms::ShowMessage(QStringLiteral("two"));
      Trace("box two returned");
      Trace("handler end");
    });
  } else {
    QTimer::singleShot(100, [&] { TellToEnd(scenario, window); });
  }
  // A program that failed to end would hang; end it with a code the test
  // can tell apart.
  QTimer::singleShot(5000, [] {
    Trace("still running");
    std::_Exit(3);
  });
  const int code = app.exec();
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
    QVERIFY(program.waitForFinished(15000));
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

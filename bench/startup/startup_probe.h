// A probe for the start-up benchmark: at the first completed paint of a
// window it prints how long the process took to get there and how much
// memory it needed at most, and ends the program.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace startup_probe {

// Milliseconds since the process started, from the kernel's start time of
// the process (in clock ticks since boot, so to 10 ms at best).
inline double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command name, which is in parentheses and may hold
  // blanks; the start time is field 22 of the whole line.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {
  }
  const double start_s = std::stod(field) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start_s) * 1e3;
}

class PaintWatcher : public QObject {
 public:
  // Watches the whole application: the window's own surface may be wholly
  // covered by a child, in which case only the child gets painted.
  explicit PaintWatcher(QWidget& window) : QObject(&window), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
      seen_ = true;
      // Queued behind the paint in progress: it runs once this round of
      // painting is done and flushed to the screen.
      QTimer::singleShot(0, this, [] { Report(); });
    }
    return false;
  }

 private:
  static void Report() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("startup_probe painted_monotonic_ns=%lld since_start_ms=%.0f peak_rss_kib=%ld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, MillisecondsSinceProcessStart(),
                usage.ru_maxrss);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

  QWidget& window_;
  bool seen_ = false;
};

// Watches `window` (owned by it) for its first paint.
inline void Install(QWidget& window) { new PaintWatcher(window); }

}  // namespace startup_probe

/*
 * Falls back from the window's screen to the primary one, then to 96, and rounds to the nearest
 * integer: 95.6 gives 96.
 */
#include "forms/qt/screen_density.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace forms::qt {

int ScreenDensity(const QWidget* window) {
  const QScreen* screen = window != nullptr ? window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 96;
  return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
}

}  // namespace forms::qt

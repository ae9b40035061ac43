#!/bin/bash
# Runs atspi_window_check.py against the real program: a virtual X screen
# (Xvfb), a D-Bus session of its own with the accessibility bus started in
# it, and the program with Qt's AT-SPI bridge on, as a desktop with a screen
# reader running would start it.
#
# Usage: run_atspi_test.sh PROGRAM
# Exits 77 (skipped) when a tool is missing.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3  # Debian's own, which has python3-pyatspi

for tool in Xvfb xdpyinfo dbus-run-session localedef "$launcher" "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

if [ "${1:-}" != "--inside" ]; then
  work=$(mktemp -d)
  cleanup() {
    # The screen itself ends after this (screen.sh).
    rm -rf "$work"
  }
  trap cleanup EXIT
  # A bare X server, no window manager: the check reads the accessibility
  # tree, not the frames.
  . "$here/../../scripts/lib/screen.sh"
  screen_start --no-wm || exit 1
  mkdir -p "$work/locales"
  localedef -c -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1
  [ -d "$work/locales/ru_RU.UTF-8" ] || { echo "SKIP: cannot compile the ru_RU.UTF-8 locale"; exit 77; }
  export LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 XDG_RUNTIME_DIR="$work"
  # Into a file: services that the session's bus starts may outlive it and
  # would keep a pipe open.
  dbus-run-session -- bash "$0" --inside "$program" >"$work/session.log" 2>&1
  status=$?
  grep -v -e 'Failed to set fd limit' -e 'org.a11y.atspi.Registry' "$work/session.log"
  exit $status
fi

# Inside the D-Bus session.
program=$2
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
program_pid=$!
"$python" "$here/atspi_window_check.py" "$(basename "$program")"
status=$?
kill -TERM "$program_pid" 2>/dev/null
wait "$program_pid"
program_status=$?
kill "$launcher_pid" 2>/dev/null
if [ "$program_status" -ne 0 ]; then
  echo "FAIL: the program ended with code $program_status"
  status=1
fi
exit $status

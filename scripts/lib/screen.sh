#!/bin/bash
# A virtual X screen for the scripts that need one: Xvfb at 1024x768 in 24-bit
# colour and, unless told otherwise, the window manager openbox on it.
#
# Xvfb picks a free display number itself and writes it to the descriptor
# given with -displayfd once it accepts connections, so no script scans for a
# free number and two scripts started at once cannot take the same one.
# openbox runs its --startup command once it manages the screen. Both are
# awaited through one pipe (a FIFO), not by polling.
#
# Sourced (bash):
#   . scripts/lib/screen.sh
#   screen_start [--no-wm]   # exports DISPLAY; stops the screen on exit
#   screen_stop              # at once (optional; again on exit does nothing)
# Set the script's own EXIT trap before screen_start: the screen is stopped
# after it, so that the trap can still end the programs on the screen.
#
# Run:
#   screen.sh [--no-wm] COMMAND [ARGUMENTS...]   COMMAND on a screen of its own
#   screen.sh [--no-wm]                          prints the display name, keeps
#                                                the screen until stdin ends
# (the second form is for the Python benchmarks, scripts/lib/screen.py).

SCREEN_XVFB_PID=
SCREEN_WM_PID=
SCREEN_DIR=

# Reads one line from the screen's FIFO into the variable NAME, waiting while
# the process PID lives, for up to SECONDS. Fails when the process ends first
# or the time runs out. A line may come in parts (Xvfb writes the number and
# the newline apart) and a read that times out keeps the part it got, so the
# parts are joined.
screen__await() {  # screen__await NAME PID SECONDS
  local -n screen__line=$1
  local second part line=
  for ((second = 0; second < $3; ++second)); do
    part=
    if read -r -t 1 -u "$SCREEN_FIFO_FD" part; then
      screen__line=$line$part
      return 0
    fi
    line=$line$part
    kill -0 "$2" 2>/dev/null || return 1
  done
  return 1
}

# Prints a log of the screen's own after a failure to start, on stderr.
screen__fail() {  # screen__fail MESSAGE LOG
  echo "FAIL: $1" >&2
  [ -s "$2" ] && sed 's/^/  /' "$2" >&2
  screen_stop
  return 1
}

# Starts the screen and exports DISPLAY for it. With --no-wm, no window
# manager (as on a bare X server: no frames, no placement). Returns 1 with a
# message on stderr when Xvfb or openbox does not come up within 30 s.
screen_start() {  # screen_start [--no-wm]
  local window_manager=1 display ready
  [ "${1:-}" = --no-wm ] && window_manager=
  SCREEN_DIR=$(mktemp -d)
  mkfifo "$SCREEN_DIR/ready"
  # Open for reading and writing: opening a FIFO for reading alone would
  # block until a writer comes.
  exec {SCREEN_FIFO_FD}<>"$SCREEN_DIR/ready"
  screen__stop_on_exit

  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$SCREEN_DIR/ready" >"$SCREEN_DIR/xvfb.log" 2>&1 &
  SCREEN_XVFB_PID=$!
  if ! screen__await display "$SCREEN_XVFB_PID" 30 || ! [[ $display =~ ^[0-9]+$ ]]; then
    screen__fail "Xvfb did not start" "$SCREEN_DIR/xvfb.log"
    return
  fi
  export DISPLAY=":$display"

  if [ -n "$window_manager" ]; then
    openbox --sm-disable --startup "sh -c 'echo ready >\"$SCREEN_DIR/ready\"'" >"$SCREEN_DIR/openbox.log" 2>&1 &
    SCREEN_WM_PID=$!
    screen__await ready "$SCREEN_WM_PID" 30 || { screen__fail "openbox did not start" "$SCREEN_DIR/openbox.log"; return; }
  fi
}

# Ends the window manager and the X server and removes the screen's files.
# Does nothing when no screen runs.
screen_stop() {
  [ -n "$SCREEN_WM_PID" ] && kill "$SCREEN_WM_PID" 2>/dev/null && wait "$SCREEN_WM_PID" 2>/dev/null
  [ -n "$SCREEN_XVFB_PID" ] && kill "$SCREEN_XVFB_PID" 2>/dev/null && wait "$SCREEN_XVFB_PID" 2>/dev/null
  SCREEN_WM_PID=
  SCREEN_XVFB_PID=
  if [ -n "$SCREEN_DIR" ]; then
    exec {SCREEN_FIFO_FD}<&-
    rm -rf "$SCREEN_DIR"
    SCREEN_DIR=
  fi
  return 0
}

# Adds screen_stop to the end of the script's EXIT trap, keeping what the
# trap does already.
screen__stop_on_exit() {
  local own=
  if [ -n "$(trap -p EXIT)" ]; then
    eval "set -- $(trap -p EXIT)"  # trap -- 'COMMANDS' EXIT
    own=$3
  fi
  case $own in *screen_stop*) return ;; esac
  trap -- "${own:+$own; }screen_stop" EXIT
  # bash runs no EXIT trap when a signal ends it: these end it by exit
  # instead, unless the script handles them itself.
  local signal
  for signal in HUP INT TERM; do
    [ -n "$(trap -p "$signal")" ] || trap -- "exit 1" "$signal"
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  options=()
  [ "${1:-}" = --no-wm ] && { options=(--no-wm); shift; }
  screen_start "${options[@]}" || exit 1
  if [ $# -gt 0 ]; then
    "$@"
    exit
  fi
  echo "$DISPLAY"
  # Until whoever holds the screen closes stdin (or ends).
  while read -r _; do :; done
fi

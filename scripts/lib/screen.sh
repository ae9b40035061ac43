#!/bin/bash
# A virtual X screen for the scripts that need one: Xvfb at 1024x768 in 24-bit
# colour (SCREEN_SIZE, as WIDTHxHEIGHTxDEPTH, for another) and, unless told
# otherwise, the window manager openbox on it.
#
# Xvfb picks a free display number itself and writes it to the descriptor
# given with -displayfd once it accepts connections, so no script scans for a
# free number and two scripts started at once cannot take the same one.
# openbox runs its --startup command once it manages the screen. Both are
# awaited through one pipe (a FIFO), not by polling.
#
# Xvfb runs with -noreset. By default an X server resets when its last
# running client leaves, and the reset closes every connection still in its
# handshake: a client that connects while another leaves (the screen reader's
# bus launcher leaves as the program arrives) is turned away, and reports
# that it "could not connect to display". A screen with no window manager has
# no client that stays, so every test on it was open to that race.
#
# A server that ends closes its abstract socket first and removes its file
# socket /tmp/.X11-unix/XN a moment later, so a new server that takes the
# same number in that moment loses its file socket to the old one (clients
# that try the abstract socket first still reach it, others do not). Every
# screen of this helper therefore takes a display number, and gives one
# back, under one lock shared by the whole machine (/tmp/.X11-screen.lock,
# flock).
#
# The announcement alone is not trusted: before screen_start returns, a real
# client (xdpyinfo) has connected and read the server's description.
#
# When the script that started the screen ends with an error, or the screen
# does not come up, the logs of Xvfb and openbox are kept in a folder of
# their own (under $SCREEN_LOG_DIR, else $TMPDIR or /tmp), named on stderr,
# and their ends are printed there too.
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
#                                                (a line "keep-logs" keeps
#                                                its logs, as after a failure)
# (the second form is for the Python benchmarks, scripts/lib/screen.py).

SCREEN_XVFB_PID=
SCREEN_WM_PID=
SCREEN_DIR=
SCREEN_DISPLAY=
SCREEN_KEEP_LOGS=
SCREEN_LOCK=/tmp/.X11-screen.lock
SCREEN_LOCK_FD=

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

# Takes the lock under which servers take and give back display numbers,
# waiting up to 60 s for it; goes on without it when it cannot be had (no
# flock, a lock file of another user's that cannot be read).
screen__lock() {
  command -v flock >/dev/null || return 0
  if [ ! -e "$SCREEN_LOCK" ]; then
    : >>"$SCREEN_LOCK" 2>/dev/null && chmod 0666 "$SCREEN_LOCK" 2>/dev/null
  fi
  exec {SCREEN_LOCK_FD}<"$SCREEN_LOCK" 2>/dev/null || { SCREEN_LOCK_FD=; return 0; }
  flock -w 60 "$SCREEN_LOCK_FD" || echo "screen: went on without $SCREEN_LOCK, held for 60 s" >&2
}
screen__unlock() {
  [ -n "$SCREEN_LOCK_FD" ] && exec {SCREEN_LOCK_FD}<&-
  SCREEN_LOCK_FD=
}

# Connects to the display as a client would, until the server answers, for
# up to SECONDS while the process PID lives. Each try is bounded too: a
# server that takes the connection and never answers fails the try.
screen__answers() {  # screen__answers DISPLAY PID SECONDS
  local deadline=$((SECONDS + $3))
  until timeout 10 xdpyinfo -display "$1" >/dev/null 2>>"$SCREEN_DIR/client.log"; do
    kill -0 "$2" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Fails the start with MESSAGE on stderr; the logs are kept.
screen__fail() {  # screen__fail MESSAGE
  echo "FAIL: $1" >&2
  SCREEN_KEEP_LOGS=1
  screen_stop
  return 1
}

# Copies the screen's logs into a folder that outlives it, and prints the
# folder's name and the end of each log on stderr.
screen__keep_logs() {
  local kept log
  kept=$(mktemp -d "${SCREEN_LOG_DIR:-${TMPDIR:-/tmp}}/screen-logs.XXXXXX") || return 0
  for log in "$SCREEN_DIR"/*.log; do
    [ -s "$log" ] && cp "$log" "$kept/"
  done
  echo "screen ${SCREEN_DISPLAY:-(not announced)}: its logs are kept in $kept" >&2
  for log in "$kept"/*.log; do
    [ -e "$log" ] || continue
    echo "--- $(basename "$log") (its last 40 lines)" >&2
    tail -n 40 "$log" | sed 's/^/  /' >&2
  done
}

# Starts the screen and exports DISPLAY for it. With --no-wm, no window
# manager (as on a bare X server: no frames, no placement). Returns 1 with a
# message and the logs on stderr when Xvfb does not come up and answer a
# client, or openbox does not come up, within 30 s each.
screen_start() {  # screen_start [--no-wm]
  local window_manager=1 display ready
  [ "${1:-}" = --no-wm ] && window_manager=
  command -v xdpyinfo >/dev/null || { echo "FAIL: xdpyinfo (x11-utils) is not installed" >&2; return 1; }
  SCREEN_DIR=$(mktemp -d)
  SCREEN_DISPLAY=
  mkfifo "$SCREEN_DIR/ready"
  # Open for reading and writing: opening a FIFO for reading alone would
  # block until a writer comes.
  exec {SCREEN_FIFO_FD}<>"$SCREEN_DIR/ready"
  screen__stop_on_exit

  # The server must not hold the lock: it is given back once the number is
  # announced.
  screen__lock
  (
    [ -n "$SCREEN_LOCK_FD" ] && exec {SCREEN_LOCK_FD}<&-
    exec Xvfb -displayfd 3 -noreset -screen 0 "${SCREEN_SIZE:-1024x768x24}" -nolisten tcp
  ) 3>"$SCREEN_DIR/ready" >"$SCREEN_DIR/xvfb.log" 2>&1 &
  SCREEN_XVFB_PID=$!
  if ! screen__await display "$SCREEN_XVFB_PID" 30 || ! [[ $display =~ ^[0-9]+$ ]]; then
    screen__unlock
    screen__fail "Xvfb did not start"
    return
  fi
  screen__unlock
  SCREEN_DISPLAY=":$display"
  export DISPLAY=$SCREEN_DISPLAY
  if ! screen__answers "$DISPLAY" "$SCREEN_XVFB_PID" 30; then
    if kill -0 "$SCREEN_XVFB_PID" 2>/dev/null; then
      screen__fail "Xvfb announced $DISPLAY, but no client could connect to it within 30 s"
    else
      screen__fail "Xvfb announced $DISPLAY, then ended before a client could connect to it"
    fi
    return
  fi

  if [ -n "$window_manager" ]; then
    openbox --sm-disable --startup "sh -c 'echo ready >\"$SCREEN_DIR/ready\"'" >"$SCREEN_DIR/openbox.log" 2>&1 &
    SCREEN_WM_PID=$!
    screen__await ready "$SCREEN_WM_PID" 30 || { screen__fail "openbox did not start on $DISPLAY"; return; }
  fi
}

# Ends the window manager and the X server and removes the screen's files
# (its logs kept first when the start failed or the script is ending with an
# error). Does nothing when no screen runs.
screen_stop() {
  [ -n "$SCREEN_WM_PID" ] && kill "$SCREEN_WM_PID" 2>/dev/null && wait "$SCREEN_WM_PID" 2>/dev/null
  if [ -n "$SCREEN_XVFB_PID" ] && kill -0 "$SCREEN_XVFB_PID" 2>/dev/null; then
    screen__lock
    kill "$SCREEN_XVFB_PID" 2>/dev/null && wait "$SCREEN_XVFB_PID" 2>/dev/null
    screen__unlock
  fi
  SCREEN_WM_PID=
  SCREEN_XVFB_PID=
  if [ -n "$SCREEN_DIR" ]; then
    exec {SCREEN_FIFO_FD}<&-
    [ -n "$SCREEN_KEEP_LOGS" ] && screen__keep_logs
    rm -rf "$SCREEN_DIR"
    SCREEN_DIR=
  fi
  SCREEN_KEEP_LOGS=
  return 0
}

# The end of the EXIT trap: the screen stops, its logs kept when the script
# ends with a failure (a STATUS other than 0 and 77, a skip).
screen__on_exit() {  # screen__on_exit STATUS
  case $1 in 0 | 77) ;; *) SCREEN_KEEP_LOGS=1 ;; esac
  screen_stop
}
screen__return() { return "$1"; }

# Adds the screen's stop to the end of the script's EXIT trap, keeping what
# the trap does already; the trap's own commands still see the exit status
# in $?.
screen__stop_on_exit() {
  local own=
  if [ -n "$(trap -p EXIT)" ]; then
    eval "set -- $(trap -p EXIT)"  # trap -- 'COMMANDS' EXIT
    own=$3
  fi
  case $own in *screen__on_exit*) return ;; esac
  trap -- "screen__status=\$?; ${own:+screen__return \$screen__status; $own; }screen__on_exit \$screen__status" EXIT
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
  # Until whoever holds the screen closes stdin (or ends). A line
  # "keep-logs" first ends it as a failure, so that its logs are kept.
  status=0
  while read -r line; do
    [ "$line" = keep-logs ] && status=1
  done
  exit "$status"
fi

#!/bin/bash
# Starts and stops many virtual screens at once (scripts/lib/screen.sh), as
# the test gate does at -j4 and more, and counts what went wrong. The moment
# a screen is announced, a few X clients connect to it together, as the
# screen-reader test's do (the bus launcher, the reader's look-up of the bus,
# the program): each one connects, asks the server a few questions
# (xdpyinfo) and leaves.
#
# Counted per screen:
#   start failed     screen_start returned an error
#   client failed    a client could not open the announced display
#   socket missing   /tmp/.X11-unix/XN was not there once the screen was
#                    announced (clients that try the abstract socket first
#                    still reach the server; others would not)
#
# Usage: screen_stress.sh [--screen FILE] [--workers N] [--rounds N]
#                         [--clients N] [--load N] [--wm]
#   --screen   the screen helper to stress (default: scripts/lib/screen.sh)
#   --workers  screens alive at once (8)
#   --rounds   screens each worker starts and stops in turn (25)
#   --clients  clients connecting together to each screen (3)
#   --load     busy processes beside the run, as on a loaded machine (2)
#   --wm       with the window manager (default: a bare server, as the
#              screen-reader test has)
# Exits 1 when anything was counted, so that it can end a loop of runs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
screen_sh=$here/../scripts/lib/screen.sh
workers=8 rounds=25 clients=3 load=2 wm=--no-wm
while [ $# -gt 0 ]; do
  case $1 in
    --screen) screen_sh=$(realpath "$2"); shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --wm) wm=; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
load_pids=()
cleanup() {
  [ ${#load_pids[@]} -gt 0 ] && kill "${load_pids[@]}" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

for ((i = 0; i < load; ++i)); do
  yes >/dev/null &
  load_pids+=($!)
done

# One worker: ROUNDS screens one after the other, each line of its record
# "start-failed", "client-failed", "socket-missing" or "ok".
worker() {  # worker NUMBER
  local record=$work/record-$1 log=$work/log-$1 round pids pid failed
  # The screen helper adds its stop to the EXIT trap it finds, and a
  # subshell shows its parent's: this one's must not remove the run's files.
  trap - EXIT
  . "$screen_sh"
  for ((round = 0; round < rounds; ++round)); do
    if ! screen_start $wm 2>>"$log"; then
      echo start-failed >>"$record"
      continue
    fi
    [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] || echo "socket-missing $DISPLAY" >>"$record"
    pids=()
    for ((c = 0; c < clients; ++c)); do
      xdpyinfo >/dev/null 2>>"$log" &
      pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do
      wait "$pid" || failed=$((failed + 1))
    done
    ((failed)) && echo "client-failed $failed $DISPLAY" >>"$record"
    echo ok >>"$record"
    screen_stop
  done
}

started=$(date +%s.%N)
pids=()
for ((w = 0; w < workers; ++w)); do
  (worker "$w") &
  pids+=($!)
done
wait "${pids[@]}"
seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')

cat "$work"/record-* >"$work/all" 2>/dev/null
screens=$((workers * rounds))
start_failed=$(grep -c '^start-failed' "$work/all")
client_failed=$(awk '$1 == "client-failed" { n += $2 } END { print n + 0 }' "$work/all")
screens_hit=$(grep -c '^client-failed' "$work/all")
socket_missing=$(grep -c '^socket-missing' "$work/all")
echo "screens $screens ($workers at once, $clients clients each, $load busy processes, ${wm:-with the window manager}) in $seconds s"
echo "  start failed:   $start_failed"
echo "  client failed:  $client_failed of $((screens * clients)) connections, on $screens_hit screens"
echo "  socket missing: $socket_missing"
if [ $((start_failed + client_failed + socket_missing)) -gt 0 ]; then
  echo "--- messages"
  cat "$work"/log-* | sed 's/^/  /' | sort | uniq -c | sort -rn | head -n 20
  exit 1
fi

#!/bin/bash
# What the end-to-end window tests share, whichever toolkit draws the window
# (run_window_test.sh here, tests/win32/run_exe_e2e.sh under Wine): checks
# that count passes and failures, window dumps (xwd) read back by
# xwd_image.py, the frame that the window manager draws, the warning box,
# and waiting for the program's end. Sourced after the caller has set:
#   work          a folder for dumps
#   main_window   the main window's X id, once it is shown
#   program_pid   the program's process id, while it runs
# Waits are for what the screen shows, for some seconds at most: a busy
# machine may take a while to paint.

window_checks_images="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xwd_image.py"
# check, fatal (a check that the steps after it depend on) and checks_summary.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
main_caption="Tessavo калькулятор"
green="0 128 0"
red="255 0 0"
black="0 0 0"
# Tab stops from the first field to the calculate button at start.
tabs_to_button=15

is() { [ "$1" "$2" "$3" ]; }

key() { xdotool key --clearmodifiers "$@"; }
press_calculate() {
  local i
  for ((i = 0; i < tabs_to_button; ++i)); do key Tab; done
  key Return
}

dump() { xwd -silent -id "$main_window" >"$1"; }
pixels() { python3 "$window_checks_images" count "$1" $2; }
differing() { python3 "$window_checks_images" differ "$1" "$2"; }

# Dumps the main window into FILE until it holds more than MIN pixels of
# COLOUR, for up to 10 seconds.
dump_until_pixels() {  # dump_until_pixels FILE "R G B" MIN
  local i
  for i in $(seq 40); do
    dump "$1"
    [ "$(pixels "$1" "$2")" -gt "$3" ] && return 0
    sleep 0.25
  done
  return 1
}

# Dumps the main window into AFTER until it differs from the dump BEFORE in
# more than MIN pixels, for up to 10 seconds.
dump_until_differing() {  # dump_until_differing BEFORE AFTER MIN
  local i
  for i in $(seq 40); do
    dump "$2"
    [ "$(differing "$1" "$2")" -gt "$3" ] && return 0
    sleep 0.25
  done
  return 1
}

# A window with the frame that the window manager draws around it, on the
# screen: "X Y W H".
frame_rect() {  # frame_rect WINDOW
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
         END{print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' | sed 's/.*= //; s/,//g')
  echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))
}

# The main window's place and outer size, frame included, as stored; waits
# up to 2 seconds for the window to be set right within the frame.
window_outer_bounds_are() {  # window_outer_bounds_are "X Y W H"
  local i bounds
  for i in $(seq 20); do
    bounds=$(frame_rect "$main_window")
    [ "$bounds" = "$1" ] && return 0
    sleep 0.1
  done
  echo "  window with its frame at $bounds"
  return 1
}

# WINDOW with its frame, as DIR/NAME (PNG), cut from a dump of the whole
# screen; nothing when DIR is empty.
screenshot_into() {  # screenshot_into DIR WINDOW NAME
  [ -n "$1" ] || return 0
  mkdir -p "$1"
  xwd -silent -root >"$work/root.xwd"
  python3 "$window_checks_images" png "$work/root.xwd" "$1/$3" $(frame_rect "$2")
}

# The warning boxes on the screen: shown windows with the application's
# title. Under Wine the application's own window bears the title too, a
# window of no size (one pixel under X) that carries the taskbar entry; it is
# no box.
box_caption=
boxes() {
  local w
  for w in $(xdotool search --onlyvisible --name "^${box_caption}\$" 2>/dev/null); do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $NF}')" -gt 1 ] && echo "$w"
  done
}
box_window=
wait_for_box() {  # up to 15 seconds; sets box_window
  local i
  for i in $(seq 150); do
    box_window=$(boxes | head -n 1)
    [ -n "$box_window" ] && return 0
    sleep 0.1
  done
  return 1
}
box_gone() {  # up to 10 seconds
  local i
  for i in $(seq 100); do
    [ -z "$(boxes)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The box, frame and all, stands in the middle of the screen: its centre is
# the screen's within a pixel either way (an odd difference of sizes cannot
# split evenly). Waits up to 2 seconds for the window manager to settle it.
box_frame_centred() {
  local i x y w h screen_w screen_h dx dy
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
  for i in $(seq 20); do
    read -r x y w h < <(frame_rect "$box_window")
    # Twice the distance between the centres.
    dx=$((2 * x + w - screen_w))
    dy=$((2 * y + h - screen_h))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] && return 0
    sleep 0.1
  done
  echo "  box frame at $x,$y, ${w}x$h on a screen of ${screen_w}x$screen_h"
  return 1
}

# Waits for the program to end and tells whether it ended with code 0. In
# the script's own shell, not a subshell: only the shell that started it can
# wait for it.
ends_with_zero_within() {  # ends_with_zero_within SECONDS
  local i code
  for i in $(seq $(($1 * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      code=$?
      program_pid=
      echo "  exit code $code"
      [ "$code" -eq 0 ]
      return
    fi
    sleep 0.1
  done
  echo "  still running"
  return 1
}

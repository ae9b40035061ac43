#!/bin/bash
# The calculator as a user meets it: the real program in a real X window on
# a virtual screen (Xvfb) with a window manager (openbox). Keys go in through
# the X server (xdotool), results are read back from window dumps (xwd), and
# every run must end with exit code 0.
#
# Usage: run_window_test.sh PROGRAM [SCREENSHOT_DIR]
# With SCREENSHOT_DIR, the window at start and after a calculation is saved
# there as start.png and after-calculation.png.
# Exits 77 (skipped) when a tool is missing.

set -u

program=$1
shot_dir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
main_caption="Tessavo калькулятор"
green="0 128 0"
red="255 0 0"
# Tab stops from the first field to the calculate button at start.
tabs_to_button=15

for tool in localedef Xvfb openbox xdotool wmctrl xwd xwininfo xdpyinfo xprop python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# The application title as the program derives it from its file name: the
# name up to its first ".", every character after the first in lower case.
base=$(basename "$program")
base=${base%%.*}
box_caption="${base:0:1}$(printf '%s' "${base:1}" | tr '[:upper:]' '[:lower:]')"

work=$(mktemp -d)
xvfb_pid=
wm_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}

# A display number that no other X server holds.
display=
for n in $(seq 91 189); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The user's regional settings are Russian, as the window's own texts assume:
# a comma for the decimal mark. The locale is compiled here, so the machine
# need not have generated it.
mkdir -p "$work/locales"
localedef -c -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1
[ -d "$work/locales/ru_RU.UTF-8" ] || { echo "SKIP: cannot compile the ru_RU.UTF-8 locale"; exit 77; }

main_window=
start_program() {
  LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  main_window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${main_caption}\$" | head -n 1)
  [ -n "$main_window" ] || return 1
  xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
  # Painted once its texts are there.
  dump_until_pixels "$work/painted.xwd" "$black" 500
}

# Waits for the program to end and tells whether it ended with code 0. In
# this shell, not a subshell: only the shell that started it can wait for it.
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

dump() { xwd -silent -id "$main_window" >"$1"; }
pixels() { python3 "$here/xwd_image.py" count "$1" $2; }
differing() { python3 "$here/xwd_image.py" differ "$1" "$2"; }

# Dumps the window into FILE until it holds more than MIN pixels of COLOUR,
# for up to 10 seconds: a busy machine may take a while to paint.
dump_until_pixels() {  # dump_until_pixels FILE "R G B" MIN
  local i
  for i in $(seq 40); do
    dump "$1"
    [ "$(pixels "$1" "$2")" -gt "$3" ] && return 0
    sleep 0.25
  done
  return 1
}
black="0 0 0"

# A window with the frame that the window manager draws around it, on the
# screen: "X Y W H".
frame_rect() {  # frame_rect WINDOW
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
         END{print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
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

# The main window with its frame, as a PNG, cut from a dump of the whole
# screen.
screenshot() {  # screenshot OUT.png
  mkdir -p "$(dirname "$1")"
  xwd -silent -root >"$work/root.xwd"
  python3 "$here/xwd_image.py" png "$work/root.xwd" "$1" $(frame_rect "$main_window")
}

press_calculate() {
  local i
  for ((i = 0; i < tabs_to_button; ++i)); do xdotool key --clearmodifiers Tab; done
  xdotool key --clearmodifiers Return
}

box_window=
wait_for_box() {
  box_window=$(timeout 10 xdotool search --sync --onlyvisible --name "^${box_caption}\$" | head -n 1)
  [ -n "$box_window" ]
}

box_gone() {
  local i
  [ -n "$box_window" ] || return 1
  for i in $(seq 50); do
    xdotool search --onlyvisible --name "^${box_caption}\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

is() { [ "$1" "$2" "$3" ]; }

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

# Each case gives up at its first step that the others depend on.
fatal() { check "$@" || return 1; }

# 1. A calculation that leaves power over: green verdict; closed by Alt+F4.
case_calculation() {
  echo "# calculation, then Alt+F4"
  fatal "window '${main_caption}' appears" start_program || return
  check "window title is exact" is "$(xdotool getwindowname "$main_window")" = "$main_caption"
  check "window with its frame is 414 x 582 at 312,0" window_outer_bounds_are "312 0 414 582"
  dump "$work/start.xwd"
  [ -n "$shot_dir" ] && screenshot "$shot_dir/start.png"
  check "no verdict at start" is "$(pixels "$work/start.xwd" "$green")" -eq 0
  xdotool type --delay 30 "10"
  press_calculate
  check "green verdict shown" dump_until_pixels "$work/after.xwd" "$green" 20
  check "window changed after the calculation" is "$(differing "$work/start.xwd" "$work/after.xwd")" -gt 0
  if [ -n "$shot_dir" ]; then
    screenshot "$shot_dir/after-calculation.png"
  fi
  xdotool key --clearmodifiers alt+F4
  check "Alt+F4 ends the program with code 0" ends_with_zero_within 10
}

# 2. Power below sensitivity: the warning box, closed by Alt+F4; the verdict
#    appears only after it; the window closed from outside (as a taskbar does).
case_warning_box() {
  echo "# warning box, then close from the taskbar"
  fatal "window appears" start_program || return
  xdotool type --delay 30 -- "-5"
  press_calculate
  fatal "warning box '${box_caption}' appears" wait_for_box || return
  sleep 0.3
  check "the box's frame stands in the middle of the screen" box_frame_centred
  dump "$work/box.xwd"
  check "no verdict while the box is open" is "$(pixels "$work/box.xwd" "$red")" -eq 0
  xdotool windowactivate --sync "$box_window" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+F4
  check "Alt+F4 closes the box" box_gone
  check "red verdict after the box" dump_until_pixels "$work/verdict.xwd" "$red" 20
  wmctrl -i -c "$main_window"
  check "closing the window ends the program with code 0" ends_with_zero_within 10
}

# 3. Told to end while the box is open, by a close from the taskbar or by
#    SIGTERM: the box closes as cancelled and the program ends with 0.
case_end_while_box_open() {
  local how=$1
  echo "# $how while the box is open"
  fatal "$how: window appears" start_program || return
  xdotool type --delay 30 -- "-5"
  press_calculate
  fatal "$how: warning box appears" wait_for_box || return
  case $how in
    taskbar-close) wmctrl -i -c "$main_window" ;;
    sigterm) kill -TERM "$program_pid" ;;
  esac
  check "$how: program ends with code 0" ends_with_zero_within 10
}

# 4. A paste of a megabyte of digits into the first field: the field refuses
#    a text beyond what it takes and keeps its own, and the window answers
#    the next keys at once, with no great growth in memory.
case_large_paste() {
  echo "# a paste of 1 MB"
  command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; return; }
  fatal "paste: window appears" start_program || return
  head -c 1048576 /dev/zero | tr '\0' '7' >"$work/paste.txt"
  xclip -selection clipboard -i "$work/paste.txt"
  xdotool key --clearmodifiers ctrl+v
  # "0" is still selected in the first field: typing replaces it.
  xdotool type --delay 30 "10"
  press_calculate
  check "paste: the window answers after the paste" dump_until_pixels "$work/paste.xwd" "$green" 20
  local peak
  peak=$(awk '/VmHWM/{print $2}' "/proc/$program_pid/status")
  echo "  peak memory ${peak} KiB"
  check "paste: the window stays below 100 MiB" is "${peak:-0}" -lt 102400
  kill -TERM "$program_pid"
  check "paste: program ends with code 0" ends_with_zero_within 10
  pkill -f "xclip -selection clipboard" 2>/dev/null
}

for run in case_calculation case_warning_box "case_end_while_box_open taskbar-close" \
           "case_end_while_box_open sigterm" case_large_paste; do
  $run
  # A case that gave up leaves its program behind.
  [ -n "$program_pid" ] && { kill -KILL "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; program_pid=; }
done

[ "$failed" -eq 0 ] || { echo "--- program output"; cat "$work/program.log"; }
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

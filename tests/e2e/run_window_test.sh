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

for tool in localedef Xvfb xdpyinfo openbox xdotool wmctrl xwd xwininfo xprop python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
program_pid=
cleanup() {
  # The screen itself ends after this (screen.sh).
  [ -n "$program_pid" ] && { kill -KILL "$program_pid"; wait "$program_pid"; } 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/window_checks.sh"
. "$here/../../scripts/lib/screen.sh"
screen_start || exit 1

# The application title as the program derives it from its file name: the
# name up to its first ".", every character after the first in lower case.
base=$(basename "$program")
base=${base%%.*}
box_caption="${base:0:1}$(printf '%s' "${base:1}" | tr '[:upper:]' '[:lower:]')"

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

# Each case gives up at its first step that the others depend on (fatal).

# 1. A calculation that leaves power over: green verdict; closed by Alt+F4.
case_calculation() {
  echo "# calculation, then Alt+F4"
  fatal "window '${main_caption}' appears" start_program || return
  check "window title is exact" is "$(xdotool getwindowname "$main_window")" = "$main_caption"
  check "window with its frame is 414 x 582 at 312,0" window_outer_bounds_are "312 0 414 582"
  dump "$work/start.xwd"
  screenshot_into "$shot_dir" "$main_window" start.png
  check "no verdict at start" is "$(pixels "$work/start.xwd" "$green")" -eq 0
  xdotool type --delay 30 "10"
  press_calculate
  check "green verdict shown" dump_until_pixels "$work/after.xwd" "$green" 20
  check "window changed after the calculation" is "$(differing "$work/start.xwd" "$work/after.xwd")" -gt 0
  screenshot_into "$shot_dir" "$main_window" after-calculation.png
  key alt+F4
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
  check "the box's frame stands in the middle of the screen" box_frame_centred
  dump "$work/box.xwd"
  check "no verdict while the box is open" is "$(pixels "$work/box.xwd" "$red")" -eq 0
  xdotool windowactivate --sync "$box_window" >/dev/null 2>&1
  key alt+F4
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
  key ctrl+v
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
  # xclip, which holds the clipboard, ends with the screen.
}

for run in case_calculation case_warning_box "case_end_while_box_open taskbar-close" \
           "case_end_while_box_open sigterm" case_large_paste; do
  $run
  # A case that gave up leaves its program behind.
  [ -n "$program_pid" ] && { kill -KILL "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; program_pid=; }
done

[ "$failed" -eq 0 ] || { echo "--- program output"; cat "$work/program.log"; }
checks_summary

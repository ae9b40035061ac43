#!/bin/sh
# Sets up a fresh Debian 12 machine and runs the tests, in stages:
#   gcc      the whole project with g++, warnings as errors, all CTest tests;
#   deb      the Debian package from that build: lintian, then a real install
#            and purge with apt;
#   asan     the number core and the batch program with clang under
#            AddressSanitizer and UBSan;
#   soft     everything again with the software extended arithmetic forced,
#            so that the window shows the same figures on it;
#   arm64    the number core cross-built for ARM64, its tests run under qemu,
#            and the records of generated inputs of the three builds compared;
#   windows  the Windows build with MinGW-w64 under Wine: the number core on
#            the x87 unit and on the software arithmetic, the Win32 window
#            driven on Xvfb with openbox, the .exe end to end, the installer,
#            and the packages built into one folder;
#   web      the number core and the page built for WebAssembly with
#            emscripten: the core's tests under node, its record compared with
#            those of x86-64, the page driven in Chromium, Firefox ESR and
#            WebKitGTK;
#   fuzz     the parse fuzzer for about a minute, the format fuzzer and the
#            batch's CSV reader fuzzer for half that each (FUZZ_SECONDS,
#            FORMAT_FUZZ_SECONDS, CSV_FUZZ_SECONDS,
#            WORKBOOK_FUZZ_SECONDS).
# Each stage prints its wall time at its end, and a summary of all follows.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
format_fuzz_seconds=${FORMAT_FUZZ_SECONDS:-30}
csv_fuzz_seconds=${CSV_FUZZ_SECONDS:-30}
workbook_fuzz_seconds=${WORKBOOK_FUZZ_SECONDS:-30}
all_stages="gcc deb asan soft arm64 windows web fuzz"

usage() {
  cat <<EOF
Usage: scripts/test.sh [STAGE...]

Installs what is missing (scripts/setup-debian.sh), then runs the named test
stages, in this order whatever the order given; with no STAGE, all of them:
  gcc      g++: everything, warnings as errors, all CTest tests
  deb      the Debian package: lintian, install and purge (builds gcc first)
  asan     clang: number core and batch program under AddressSanitizer, UBSan
  soft     g++: everything with the software extended arithmetic
  arm64    ARM64 under qemu; compares its records with those of gcc and soft
  windows  MinGW-w64 under Wine: core, window, .exe end to end, packages
  web      emscripten: the core and the page for WebAssembly; the core's
           tests under node, its record against those of gcc and soft, the
           page in Chromium, Firefox ESR and WebKitGTK
  fuzz     clang: parse fuzzer (FUZZ_SECONDS, 60), format fuzzer
           (FORMAT_FUZZ_SECONDS, 30), CSV reader fuzzer (CSV_FUZZ_SECONDS, 30),
           workbook reader fuzzer (WORKBOOK_FUZZ_SECONDS, 30)
Each stage prints its wall time; a summary of all stage times ends the run.
EOF
}

# The stages asked for, checked against the list.
wanted=
for argument in "$@"; do
  case $argument in
    -h | --help) usage; exit 0 ;;
  esac
  case " $all_stages " in
    *" $argument "*) wanted="$wanted $argument" ;;
    *)
      echo "test.sh: unknown stage '$argument' (stages: $all_stages)" >&2
      exit 2
      ;;
  esac
done
[ -n "$wanted" ] || wanted=$all_stages

# Everything: what the calculator needs and what the rest and the tests need.
"$root/scripts/setup-debian.sh" "$root/scripts/debian-packages-run.txt" "$root/scripts/debian-packages.txt"

# Seconds since the epoch, with nanoseconds.
now() { date +%s.%N; }
summary=
# Runs the stage function stage_NAME under the title TITLE and prints its
# wall time; the times are kept for the summary. set -e ends the run at the
# first failing command, so a stage that returns has passed.
run_stage() {  # run_stage NAME TITLE
  printf '\n=== %s: %s ===\n' "$1" "$2"
  stage_started=$(now)
  "stage_$1"
  seconds=$(awk -v a="$stage_started" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }')
  printf '=== %s: passed in %s ===\n' "$1" "$(minutes "$seconds")"
  summary="$summary$(printf '  %-8s %s' "$1" "$(minutes "$seconds")")
"
}
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# Configures the g++ build of everything with the benchmarks and builds it.
build_gcc() {
  cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_BENCHMARKS=ON -DWINDOW_SCREENSHOT_DIR="$root/build/screenshots"
  cmake --build "$root/build/gcc" -j"$jobs"
}

stage_gcc() {
  build_gcc
  ctest --test-dir "$root/build/gcc" --output-on-failure -j"$jobs"
  "$root/build/gcc/tests/budget/cross_target_record" "$root/build/gcc/cross-target-record.txt"
}

stage_deb() {
  build_gcc
  bash "$root/tests/package/check_deb.sh" "$root/build/gcc"
}

stage_asan() {
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_WINDOW=OFF -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$root/build/asan" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"
}

stage_soft() {
  cmake -S "$root" -B "$root/build/soft" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DWARNINGS_AS_ERRORS=ON \
    -DBUDGET_SOFT_EXTENDED=ON
  cmake --build "$root/build/soft" -j"$jobs"
  ctest --test-dir "$root/build/soft" --output-on-failure -j"$jobs"
  "$root/build/soft/tests/budget/cross_target_record" "$root/build/soft/cross-target-record.txt"
}

# Compares the record LABEL=RECORD of a cross build with those of the x86-64
# builds that the stages gcc and soft wrote, in this run or before; one that
# is missing is named and left out.
compare_with_x86_64_records() {  # compare_with_x86_64_records LABEL=RECORD
  cross=$1
  set --
  for build in "gcc:x86-64 x87" "soft:x86-64 software"; do
    record="$root/build/${build%%:*}/cross-target-record.txt"
    if [ -f "$record" ]; then
      set -- "$@" "${build#*:}=$record"
    else
      echo "No record of the stage ${build%%:*} to compare with: run it first."
    fi
  done
  if [ $# -gt 0 ]; then
    python3 "$root/tests/budget/cross_target_table.py" "$@" "$cross"
  fi
}

# Each test executable runs once under qemu-aarch64 (the toolchain file
# registers it with CTest as one test). Where long double is no x87 format,
# the build picks the software extended arithmetic by itself.
stage_arm64() {
  cmake -S "$root" -B "$root/build/arm64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DWARNINGS_AS_ERRORS=ON -DBUILD_WINDOW=OFF
  cmake --build "$root/build/arm64" -j"$jobs"
  ctest --test-dir "$root/build/arm64" --output-on-failure -j"$jobs"
  qemu-aarch64 -L /usr/aarch64-linux-gnu "$root/build/arm64/tests/budget/cross_target_record" \
    "$root/build/arm64/cross-target-record.txt"
  compare_with_x86_64_records "ARM64 software=$root/build/arm64/cross-target-record.txt"
}

# Both builds share one Wine prefix. Their tests run one at a time: each
# window test has the virtual screen to itself, and two Wine programs started
# together in one prefix now and then lose the server ("wine client error:
# recvmsg: connection reset by peer").
stage_windows() {
  for backend in x87 soft; do
    if [ "$backend" = soft ]; then soft=ON window=OFF; else soft=OFF window=ON; fi
    cmake -S "$root" -B "$root/build/mingw-$backend" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DWARNINGS_AS_ERRORS=ON -DBUILD_WINDOW=$window -DBUDGET_SOFT_EXTENDED=$soft \
      -DWINE_TEST_PREFIX="$root/build/wine-prefix" -DWINDOW_SCREENSHOT_DIR="$root/build/screenshots"
    cmake --build "$root/build/mingw-$backend" -j"$jobs"
    ctest --test-dir "$root/build/mingw-$backend" --output-on-failure -j1
  done
  # The window at each density on both toolkits side by side, where the
  # stage gcc saved the Qt screenshots in this run or before.
  if ls "$root/build/screenshots"/density-*-qt.bmp >/dev/null 2>&1; then
    python3 "$root/tests/window/side_by_side.py" "$root/build/screenshots"
  fi
  "$root/scripts/build-windows.sh" "$root/build/windows-dist"
}

# The WebAssembly build with Debian's emscripten; each test program runs once
# under node (the toolchain file makes node the emulator). long double is a
# 128-bit quad there, so the build picks the software extended arithmetic by
# itself. The window is the page (forms/web): the site is built into
# build/web/site and driven in Chromium, Firefox ESR and WebKitGTK by the
# window cases and the site's tests.
stage_web() {
  cmake -S "$root" -B "$root/build/web" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
    -DWARNINGS_AS_ERRORS=ON
  cmake --build "$root/build/web" -j"$jobs"
  ctest --test-dir "$root/build/web" --output-on-failure -j"$jobs"
  node --no-experimental-fetch "$root/build/web/tests/budget/cross_target_record.js" \
    "$root/build/web/cross-target-record.txt"
  compare_with_x86_64_records "WebAssembly software=$root/build/web/cross-target-record.txt"
}

stage_fuzz() {
  cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_WINDOW=OFF -DBUILD_BATCH=OFF -DBUILD_TESTING=OFF -DBUILD_FUZZERS=ON
  cmake --build "$root/build/fuzz" -j"$jobs"
  mkdir -p "$root/build/fuzz/corpus"
  "$root/build/fuzz/fuzz/parse_decimal_text_fuzz" -max_total_time="$fuzz_seconds" -max_len=4096 \
    "$root/build/fuzz/corpus" "$root/fuzz/seeds"
  mkdir -p "$root/build/fuzz/format-corpus"
  "$root/build/fuzz/fuzz/format_decimal_text_fuzz" -max_total_time="$format_fuzz_seconds" -max_len=11 \
    "$root/build/fuzz/format-corpus"
  mkdir -p "$root/build/fuzz/csv-corpus"
  "$root/build/fuzz/fuzz/csv_reader_fuzz" -max_total_time="$csv_fuzz_seconds" -max_len=512 \
    "$root/build/fuzz/csv-corpus"
  mkdir -p "$root/build/fuzz/workbook-corpus"
  "$root/build/fuzz/fuzz/workbook_reader_fuzz" -max_total_time="$workbook_fuzz_seconds" -max_len=2048 \
    -rss_limit_mb=2048 "$root/build/fuzz/workbook-corpus" "$root/fuzz/workbook-seeds"
}

title() {
  case $1 in
    gcc) echo "g++: everything" ;;
    deb) echo "Debian package: lintian, install and purge" ;;
    asan) echo "clang: number core and batch program under AddressSanitizer and UBSan" ;;
    soft) echo "g++: everything with the software extended arithmetic" ;;
    arm64) echo "ARM64 under qemu: the number core cross-built, its tests, the same records as on x86-64" ;;
    windows) echo "Windows (MinGW-w64) under Wine: the core on x87 and software arithmetic, the window, tessavo-batch.exe, the packages" ;;
    web) echo "WebAssembly (emscripten): the number core under node, its records against x86-64, the page in Chromium, Firefox ESR and WebKitGTK" ;;
    fuzz) echo "clang: parse fuzzer, ${fuzz_seconds} s; format fuzzer, ${format_fuzz_seconds} s; CSV reader fuzzer, ${csv_fuzz_seconds} s; workbook reader fuzzer, ${workbook_fuzz_seconds} s" ;;
  esac
}

# A failing stage ends the run (set -e); the times so far are still shown.
current=
on_exit() {
  status=$?
  if [ "$status" -ne 0 ] && [ -n "$current" ]; then
    seconds=$(awk -v a="$stage_started" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }')
    printf '\n=== %s: FAILED after %s ===\nstage times:\n%s' "$current" "$(minutes "$seconds")" "$summary" >&2
  fi
}
trap on_exit EXIT

run_started=$(now)
for stage in $all_stages; do
  case " $wanted " in
    *" $stage "*) current=$stage; run_stage "$stage" "$(title "$stage")" ;;
  esac
done
current=
total=$(awk -v a="$run_started" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }')

printf '\n=== all tests passed ===\nstage times:\n%s  %-8s %s\n' "$summary" total "$(minutes "$total")"

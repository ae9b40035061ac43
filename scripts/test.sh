#!/bin/sh
# Sets up a fresh Debian 12 machine and runs every test:
#   1. the whole project with g++, warnings as errors, all CTest tests;
#   2. the Debian package from that build: lintian, then a real install
#      and purge with apt;
#   3. the number core and the batch program with clang under
#      AddressSanitizer and UBSan;
#   4. everything again with the software extended arithmetic forced, so
#      that the window shows the same figures on it;
#   5. the number core cross-built for ARM64, its tests run under qemu, and
#      the records of generated inputs of the three builds compared;
#   6. the Windows build with MinGW-w64 under Wine: the number core on the
#      x87 unit and on the software arithmetic, the Win32 window driven on
#      Xvfb with openbox, the .exe end to end, the installer, and the
#      packages built into one folder;
#   7. the parse fuzzer for about a minute, the format fuzzer for half that.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
format_fuzz_seconds=${FORMAT_FUZZ_SECONDS:-30}
"$root/scripts/setup-debian.sh"

stage() { printf '\n=== %s ===\n' "$1"; }

stage "g++: everything"
cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_BENCHMARKS=ON
cmake --build "$root/build/gcc" -j"$jobs"
ctest --test-dir "$root/build/gcc" --output-on-failure -j"$jobs"
"$root/build/gcc/tests/budget/cross_target_record" "$root/build/gcc/cross-target-record.txt"

stage "Debian package: lintian, install and purge"
bash "$root/tests/package/check_deb.sh" "$root/build/gcc"

stage "clang: number core and batch program under AddressSanitizer and UBSan"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_WINDOW=OFF -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build/asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"

stage "g++: everything with the software extended arithmetic"
cmake -S "$root" -B "$root/build/soft" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DWARNINGS_AS_ERRORS=ON \
  -DBUDGET_SOFT_EXTENDED=ON
cmake --build "$root/build/soft" -j"$jobs"
ctest --test-dir "$root/build/soft" --output-on-failure -j"$jobs"
"$root/build/soft/tests/budget/cross_target_record" "$root/build/soft/cross-target-record.txt"

stage "ARM64 under qemu: the number core cross-built, its tests, the same records as on x86-64"
# Each test executable runs once under qemu-aarch64 (the toolchain file
# registers it with CTest as one test). Where long double is no x87 format,
# the build picks the software extended arithmetic by itself.
cmake -S "$root" -B "$root/build/arm64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DWARNINGS_AS_ERRORS=ON -DBUILD_WINDOW=OFF
cmake --build "$root/build/arm64" -j"$jobs"
ctest --test-dir "$root/build/arm64" --output-on-failure -j"$jobs"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$root/build/arm64/tests/budget/cross_target_record" \
  "$root/build/arm64/cross-target-record.txt"
python3 "$root/tests/budget/cross_target_table.py" "x86-64 x87=$root/build/gcc/cross-target-record.txt" \
  "x86-64 software=$root/build/soft/cross-target-record.txt" "ARM64 software=$root/build/arm64/cross-target-record.txt"

stage "Windows (MinGW-w64) under Wine: the core on x87 and software arithmetic, the window, the packages"
# Both builds share one Wine prefix. The x87 build holds the window: its
# tests run one at a time, each Wine program with the virtual screen to itself.
for backend in x87 soft; do
  if [ "$backend" = soft ]; then soft=ON window=OFF tests_jobs=$jobs; else soft=OFF window=ON tests_jobs=1; fi
  cmake -S "$root" -B "$root/build/mingw-$backend" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DWARNINGS_AS_ERRORS=ON -DBUILD_WINDOW=$window -DBUDGET_SOFT_EXTENDED=$soft \
    -DWINE_TEST_PREFIX="$root/build/wine-prefix"
  cmake --build "$root/build/mingw-$backend" -j"$jobs"
  ctest --test-dir "$root/build/mingw-$backend" --output-on-failure -j"$tests_jobs"
done
"$root/scripts/build-windows.sh" "$root/build/windows-dist"

stage "clang: parse fuzzer, ${fuzz_seconds} s; format fuzzer, ${format_fuzz_seconds} s"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_WINDOW=OFF -DBUILD_BATCH=OFF -DBUILD_TESTING=OFF -DBUILD_FUZZERS=ON
cmake --build "$root/build/fuzz" -j"$jobs"
mkdir -p "$root/build/fuzz/corpus"
"$root/build/fuzz/fuzz/parse_decimal_text_fuzz" -max_total_time="$fuzz_seconds" -max_len=4096 \
  "$root/build/fuzz/corpus" "$root/fuzz/seeds"
mkdir -p "$root/build/fuzz/format-corpus"
"$root/build/fuzz/fuzz/format_decimal_text_fuzz" -max_total_time="$format_fuzz_seconds" -max_len=11 \
  "$root/build/fuzz/format-corpus"

stage "all tests passed"

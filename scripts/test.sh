#!/bin/sh
# Sets up a fresh Debian 12 machine and runs every test:
#   1. the whole project with g++, warnings as errors, all CTest tests;
#   2. the Debian package from that build: lintian, then a real install
#      and purge with apt;
#   3. the number core and the batch program with clang under
#      AddressSanitizer and UBSan;
#   4. everything again with the software extended arithmetic forced, so
#      that the window shows the same figures on it;
#   5. the number core built for Windows with MinGW-w64 and tested under
#      Wine, on the x87 unit and on the software arithmetic;
#   6. the parse fuzzer for about a minute.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
"$root/scripts/setup-debian.sh"

stage() { printf '\n=== %s ===\n' "$1"; }

stage "g++: everything"
cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_BENCHMARKS=ON
cmake --build "$root/build/gcc" -j"$jobs"
ctest --test-dir "$root/build/gcc" --output-on-failure -j"$jobs"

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

stage "Windows (MinGW) core under Wine: x87 and software extended arithmetic"
# Both builds share one Wine prefix, made by the first test run.
for backend in x87 soft; do
  if [ "$backend" = soft ]; then soft=ON; else soft=OFF; fi
  cmake -S "$root" -B "$root/build/mingw-$backend" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_WINDOW=OFF -DBUDGET_SOFT_EXTENDED=$soft -DWINE_TEST_PREFIX="$root/build/wine-prefix"
  cmake --build "$root/build/mingw-$backend" -j"$jobs"
  ctest --test-dir "$root/build/mingw-$backend" --output-on-failure -j"$jobs"
done

stage "clang: parse fuzzer, ${fuzz_seconds} s"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_WINDOW=OFF -DBUILD_BATCH=OFF -DBUILD_TESTING=OFF -DBUILD_FUZZERS=ON
cmake --build "$root/build/fuzz" -j"$jobs"
mkdir -p "$root/build/fuzz/corpus"
"$root/build/fuzz/fuzz/parse_decimal_text_fuzz" -max_total_time="$fuzz_seconds" -max_len=4096 \
  "$root/build/fuzz/corpus" "$root/fuzz/seeds"

stage "all tests passed"

#!/bin/sh
# Builds the Windows programs with MinGW-w64 and packs them: tessavo.exe,
# the batch program tessavo-batch.exe with its manual tessavo-batch.html,
# the licence LICENSE.txt, the 64-bit installer Tessavo-<version>-win64.exe
# (which shows the licence) and the zip Tessavo-<version>-win64.zip (which
# holds them), all into one folder.
#   scripts/build-windows.sh [OUTPUT_DIR]     (default: dist/windows)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist/windows}
build="$root/build/windows"
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" -j"$jobs" --target tessavo tessavo-batch tessavo_batch_manual
mkdir -p "$out"
(cd "$build" && cpack -G "NSIS64;ZIP" -B "$out/cpack")
cp "$build/tessavo.exe" "$build/batch/tessavo-batch.exe" "$build/tessavo-batch.html" "$out/"
cp "$root/LICENSE" "$out/LICENSE.txt"
mv "$out"/cpack/Tessavo-*-win64.exe "$out"/cpack/Tessavo-*-win64.zip "$out/"
rm -rf "$out/cpack"
ls -l "$out"

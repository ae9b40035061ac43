#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the calculator (the window
# program alone: no tests, no batch program) and starts it. It installs only
# the packages of scripts/debian-packages-run.txt.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh" "$root/scripts/debian-packages-run.txt"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BATCH=OFF
cmake --build "$root/build" -j"$(nproc)" --target tessavo
exec "$root/build/tessavo"

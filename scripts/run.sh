#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the calculator (the program
# alone, no tests) and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$root/build" -j"$(nproc)" --target tessavo
exec "$root/build/tessavo"

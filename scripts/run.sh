#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the calculator and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j"$(nproc)"
if [ -x "$root/build/tessavo" ]; then
  exec "$root/build/tessavo"
fi
echo "Built the number core; the calculator window is not part of this build."

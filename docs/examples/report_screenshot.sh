#!/bin/sh
# Writes the report of docs/examples/ring.csv and its screenshot,
# docs/screenshots/batch-report.png, with Debian's chromium headless
# (in scripts/debian-packages.txt, for the report's layout test).
#   docs/examples/report_screenshot.sh [path/to/tessavo-batch]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/gcc/batch/tessavo-batch}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
"$program" --decimal-mark , docs/examples/ring.csv --report "$work/ring.html" >/dev/null || [ $? -eq 1 ]
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --window-size=1600,1010 --screenshot="$root/docs/screenshots/batch-report.png" "file://$work/ring.html"

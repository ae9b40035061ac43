#!/bin/sh
# Runs the batch benchmark with repetitions in random interleaving and
# prints the medians and the ratio of the whole batch to the bare core, on
# one thread and on two, as recorded in docs/performance.md.
#   bench/run_batch_bench.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-release}
if [ ! -x "$build/bench/batch_bench" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_WINDOW=OFF -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --target batch_bench >/dev/null
fi
json=$(mktemp)
"$build/bench/batch_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.3 --benchmark_enable_random_interleaving=true --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
print("| benchmark | median wall time per 20,000 links (ms) | median CPU time, all threads (ms) | links per second |")
print("|---|---|---|---|")
for name in sorted(median):
    r = median[name]
    print(f"| {name} | {r['real_time']:.1f} | {r['cpu_time']:.1f} | {r['items_per_second']:,.0f} |")
print()
for threads in (1, 2):
    core = median[f"BM_BareCore/threads:{threads}/process_time/real_time"]
    batch = median[f"BM_Batch/jobs:{threads}/process_time/real_time"]
    print(f"{threads} thread(s): batch / bare core = {batch['real_time'] / core['real_time']:.2f} in wall time "
          f"(target at most 2), {batch['cpu_time'] / core['cpu_time']:.2f} in CPU time")
PY
rm -f "$json"

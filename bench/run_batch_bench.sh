#!/bin/sh
# Runs the batch benchmark with repetitions in random interleaving and
# prints the medians, the ratio of the whole batch to the bare core on one
# thread and on two, the workbook output to the CSV output on each, and
# what the second thread gains each of them, as
# recorded in docs/performance.md. The machine's load is printed beside
# them: on a busy machine a second thread gains nothing, whatever the program.
#   bench/run_batch_bench.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-release}
if [ ! -x "$build/bench/batch_bench" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_WINDOW=OFF -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --target batch_bench >/dev/null
fi
uptime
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
          f"(target at most 1.5 on one thread), {batch['cpu_time'] / core['cpu_time']:.2f} in CPU time")
for threads in (1, 2):
    csv = median[f"BM_Batch/jobs:{threads}/process_time/real_time"]
    xlsx = median[f"BM_BatchXlsx/jobs:{threads}/process_time/real_time"]
    print(f"{threads} thread(s): workbook / CSV = {xlsx['real_time'] / csv['real_time']:.2f} in wall time "
          f"(target at most 2), {xlsx['cpu_time'] / csv['cpu_time']:.2f} in CPU time")
for name, prefix in (("bare core", "BM_BareCore/threads"), ("batch", "BM_Batch/jobs")):
    one = median[f"{prefix}:1/process_time/real_time"]["real_time"]
    two = median[f"{prefix}:2/process_time/real_time"]["real_time"]
    print(f"{name}: one thread / two threads = {one / two:.2f} in wall time (target for the batch at least 1.5)")
PY
uptime
rm -f "$json"

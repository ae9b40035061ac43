#!/bin/sh
# Runs the number core's benchmark twice over, once on the x87 unit
# (budget_bench) and once on the software extended arithmetic
# (budget_bench_soft), alternating the two in rounds so that a change in the
# machine's load falls on both, and prints the medians and the soft/native
# ratios for parse, format and a whole link-budget run, as recorded in
# docs/performance.md.
#   bench/soft_ratio.sh [build-dir]
# The build directory needs the native backend and BUILD_BENCHMARKS=ON; it
# is configured as a Release build when it holds neither binary.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-release}
if [ ! -x "$build/bench/budget_bench" ] || [ ! -x "$build/bench/budget_bench_soft" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_WINDOW=OFF -DBUILD_TESTING=OFF \
      -DBUILD_BENCHMARKS=ON >/dev/null
  fi
  cmake --build "$build" --target budget_bench budget_bench_soft >/dev/null
fi
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
filter='^BM_(ParseDecimalText|FormatDecimalText|LinkBudgetRun)$'
for round in 1 2 3; do
  for variant in native soft; do
    binary=budget_bench
    [ "$variant" = soft ] && binary=budget_bench_soft
    "$build/bench/$binary" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_min_time=0.2 \
      --benchmark_format=json >"$runs/$variant-$round.json"
  done
done
python3 - "$runs" <<'PY'
import glob, json, os, statistics, sys
times = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    variant = os.path.basename(path).split("-")[0]
    for r in json.load(open(path))["benchmarks"]:
        if r.get("run_type") == "iteration":
            assert r["time_unit"] == "ns"
            times.setdefault((variant, r["run_name"]), []).append(r["real_time"])
rows = [("parse (6 field texts)", "BM_ParseDecimalText"),
        ("format (15 values)", "BM_FormatDecimalText"),
        ("whole link-budget run", "BM_LinkBudgetRun")]
print("| benchmark | native median (ns) | soft median (ns) | soft / native |")
print("|---|---|---|---|")
for label, name in rows:
    native = statistics.median(times[("native", name)])
    soft = statistics.median(times[("soft", name)])
    print(f"| {label} | {native:.1f} | {soft:.1f} | {soft / native:.2f} |")
samples = len(times[("native", "BM_LinkBudgetRun")])
print(f"\n{samples} repetitions of each, in 3 alternating rounds")
PY

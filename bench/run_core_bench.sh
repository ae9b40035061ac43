#!/bin/sh
# Runs the number core's benchmark with repetitions and prints the medians
# and the ratios against the C library, the format's value by value, as
# recorded in docs/performance.md.
#   bench/run_core_bench.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-release}
if [ ! -x "$build/bench/budget_bench" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_WINDOW=OFF -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --target budget_bench >/dev/null
fi
json=$(mktemp)
"$build/bench/budget_bench" --benchmark_repetitions=11 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
def ns(name): return median[name]["real_time"]
print("| benchmark | median time per iteration (ns) |")
print("|---|---|")
for name, r in sorted(median.items(), key=lambda kv: (kv[0].split("/")[0], int(kv[0].split("/")[1]) if "/" in kv[0] else 0)):
    print(f"| {name} | {r['real_time']:.1f} |")
print()
print(f"parse:  strtold / ParseDecimalText = {ns('BM_strtold') / ns('BM_ParseDecimalText'):.2f}")
print(f"format: snprintf / FormatDecimalText = {ns('BM_snprintf') / ns('BM_FormatDecimalText'):.2f}")
print(f"format to std::string: snprintf / FormatDecimalText = {ns('BM_snprintf') / ns('BM_FormatDecimalTextString'):.2f}")
def per_value(format_name, snprintf_name):
    rows = sorted((int(n.split("/")[1]), r) for n, r in median.items() if n.startswith(format_name + "/"))
    print()
    print("| value | FormatDecimalText (ns) | snprintf (ns) | snprintf / FormatDecimalText |")
    print("|---|---|---|---|")
    for i, r in rows:
        other = median[f"{snprintf_name}/{i}"]["real_time"]
        print(f"| {r.get('label', i)} | {r['real_time']:.1f} | {other:.1f} | {other / r['real_time']:.1f} |")
per_value("BM_FormatValue", "BM_snprintfValue")
per_value("BM_FormatBeyond", "BM_snprintfBeyond")
print()
longs = sorted((int(n.split('/')[1]), r['real_time']) for n, r in median.items() if n.startswith('BM_ParseLongText/'))
print("long texts, ns per character: " + ", ".join(f"{n}: {t / n:.2f}" for n, t in longs))
PY
rm -f "$json"

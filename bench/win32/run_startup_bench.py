#!/usr/bin/env python3
"""Start-up time and peak memory of tessavo.exe against a bare Win32 window
with the same 67 controls, both under the same Wine.

Both programs carry the same probe (paint_probe.cpp): when their window has
nothing left to paint they print their peak working set and end. This script
keeps one wineserver running for the whole run, starts the two programs one
after the other on one Xvfb display (no window manager), alternating which
goes first, takes the time from its own start request to the probe's line,
drops the warm-up rounds and prints medians, quartiles and the ratios.

  bench/win32/run_startup_bench.py --build build/windows --prefix PREFIX [--runs 40]

Build first, in a Windows build folder configured with -DBUILD_BENCHMARKS=ON:
  cmake --build build/windows -j2 --target tessavo_startup_probe bare_window_probe tessavo
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
from screen import virtual_screen  # noqa: E402

WARM_UP_RUNS = 3
PROBE_LINE = re.compile(r"painted peak_working_set_kib=(\d+)")


def run_once(program, env):
    started = time.monotonic()
    process = subprocess.Popen(["wine", program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    line = process.stdout.readline()
    painted = time.monotonic()
    process.wait(timeout=60)
    match = PROBE_LINE.search(line)
    if not match:
        sys.exit(f"{program}: no probe line (got {line!r})")
    return (painted - started) * 1000.0, int(match.group(1))


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    subprocess.run([os.path.join(ROOT, "scripts", "wine-prefix.sh"), args.prefix], check=True)
    programs = {
        "calculator": os.path.join(args.build, "bench", "win32", "tessavo_startup_probe.exe"),
        "bare": os.path.join(args.build, "bench", "win32", "bare_window_probe.exe"),
    }
    results = {name: ([], []) for name in programs}
    with virtual_screen(window_manager=False) as display:
        env = dict(os.environ, DISPLAY=display, WINEPREFIX=os.path.abspath(args.prefix), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=", LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        # One wineserver for the whole run: no program pays for starting it.
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
        try:
            for run in range(WARM_UP_RUNS + args.runs):
                order = list(programs) if run % 2 == 0 else list(reversed(programs))
                for name in order:
                    ms, kib = run_once(programs[name], env)
                    if run >= WARM_UP_RUNS:
                        results[name][0].append(ms)
                        results[name][1].append(kib)
        finally:
            subprocess.run(["wineserver", "-k"], env=env)
            server.wait()

    print(f"{args.runs} runs of each program after {WARM_UP_RUNS} warm-up rounds")
    print("| program | start to first paint, median (quartiles) | peak working set, median |")
    print("|---|---|---|")
    medians = {}
    for name, (times, memory) in results.items():
        low, high = quartiles(times)
        medians[name] = (statistics.median(times), statistics.median(memory))
        print(f"| {name} | {medians[name][0]:.1f} ms ({low:.1f} to {high:.1f}) | {medians[name][1] / 1024:.1f} MiB |")
    time_ratio = medians["calculator"][0] / medians["bare"][0]
    memory_ratio = medians["calculator"][1] / medians["bare"][1]
    print(f"| ratio (target) | {time_ratio:.3f} (<= 1.1) | {memory_ratio:.3f} (<= 1.1) |")
    size = os.path.getsize(os.path.join(args.build, "tessavo.exe"))
    print(f"tessavo.exe: {size} bytes ({size / 1024:.0f} KiB; target at most 1 MiB)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up time and peak memory of the calculator against a bare Qt window.

Both programs carry the same probe: at their window's first completed paint
they print the moment (CLOCK_MONOTONIC) and their peak resident memory, and
end. This script starts them one after the other, alternating which goes
first, under one Xvfb display without a window manager, and reports the
medians and the ratios of the calculator to the bare window.

  bench/startup/run_startup_bench.py [--build build-app] [--runs 40] [--compare OTHER-BUILD]

With --compare, the calculator of another build (an older commit's, say)
runs in the same session, in turn with the two others, so that its ratio to
the same bare window is measured under the same load.

Build first:  cmake -S . -B build-app -DBUILD_BENCHMARKS=ON &&
              cmake --build build-app -j2 --target tessavo_startup_probe bare_window_probe
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
from screen import virtual_screen  # noqa: E402

TIME_TARGET = 1.15
MEMORY_TARGET = 1.10
WARM_UP_RUNS = 3
PROBE_LINE = re.compile(r"painted_monotonic_ns=(\d+) since_start_ms=(\d+) peak_rss_kib=(\d+)")


def park_pointer(env):
    """Moves the pointer to the screen's far corner, outside both windows.

    Xvfb starts with the pointer in the middle of its screen, which falls on
    different controls of the two windows (the calculator's client area lies
    inside the frame that it expects, the bare window's at the window's
    place): over a field, the start loads the I-beam cursor from the cursor
    theme, some 0.8 million instructions that the other is spared."""
    if shutil.which("xdotool") is None:
        sys.exit("xdotool is not installed (it moves the pointer out of the windows' way)")
    subprocess.run(["xdotool", "mousemove", "1023", "767"], env=env, check=True)


def probe_programs(build, compare=None):
    """The probes to start, by name: the calculator and the bare window of
    `build`, and the calculator of `compare` where given. Ends the script
    when one is not built."""
    programs = {
        "calculator": os.path.join(build, "bench/startup/tessavo_startup_probe"),
        "bare window": os.path.join(build, "bench/startup/bare_window_probe"),
    }
    if compare:
        programs["calculator of " + compare] = os.path.join(compare, "bench/startup/tessavo_startup_probe")
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is not built")
    return programs


def run_once(program, env):
    """(milliseconds from the start request to the first paint, peak RSS in KiB)"""
    started = time.monotonic_ns()
    done = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    match = PROBE_LINE.search(done.stdout)
    if done.returncode != 0 or match is None:
        sys.exit(f"{program}: exit {done.returncode}, output {done.stdout!r} {done.stderr!r}")
    return (int(match.group(1)) - started) / 1e6, int(match.group(3))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-app")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--compare", metavar="OTHER_BUILD", help="also run this build's calculator, in turn")
    args = parser.parse_args()

    programs = probe_programs(args.build, args.compare)
    if shutil.which("Xvfb") is None:
        sys.exit("Xvfb is not installed")

    results = {name: [] for name in programs}
    with virtual_screen(window_manager=False) as display:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        park_pointer(env)
        for i in range(WARM_UP_RUNS + args.runs):
            # Each program goes first, and follows each other, equally often.
            names = list(programs)
            shift = (i // 2) % len(names)
            order = names[shift:] + names[:shift]
            if i % 2 == 1:
                order.reverse()
            for name in order:
                sample = run_once(programs[name], env)
                if i >= WARM_UP_RUNS:
                    results[name].append(sample)

    medians = {name: (statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples))
               for name, samples in results.items()}
    calc_ms, calc_kib = medians["calculator"]
    bare_ms, bare_kib = medians["bare window"]
    time_ratio = calc_ms / bare_ms
    memory_ratio = calc_kib / bare_kib
    print(f"runs per program: {args.runs} (after {WARM_UP_RUNS} warm-up runs), alternating, one Xvfb")
    print("| program | start to first paint, median | peak RSS, median |")
    print("|---|---|---|")
    print(f"| calculator (tessavo) | {calc_ms:.1f} ms | {calc_kib / 1024:.1f} MiB |")
    print(f"| bare Qt window, 67 controls | {bare_ms:.1f} ms | {bare_kib / 1024:.1f} MiB |")
    print(f"| ratio (target) | {time_ratio:.3f} (<= {TIME_TARGET}) | {memory_ratio:.3f} (<= {MEMORY_TARGET}) |")
    if args.compare:
        other_ms, other_kib = medians["calculator of " + args.compare]
        print(f"| calculator of {args.compare} | {other_ms:.1f} ms | {other_kib / 1024:.1f} MiB |")
        print(f"| its ratio | {other_ms / bare_ms:.3f} | {other_kib / bare_kib:.3f} |")
    quartiles = {name: statistics.quantiles([s[0] for s in samples], n=4) for name, samples in results.items()}
    for name, (q1, _, q3) in quartiles.items():
        print(f"{name}: time quartiles {q1:.1f} .. {q3:.1f} ms")
    met = time_ratio <= TIME_TARGET and memory_ratio <= MEMORY_TARGET
    print("targets met" if met else "targets NOT met")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Instructions of the calculator's start against the bare Qt window's.

Runs each start-up probe under valgrind's callgrind, in turn, on one Xvfb
display without a window manager, and prints the median of the instructions
that its process ran from the loader's first to the probe's report at the
first paint (callgrind dumps its counts there, as the probe asks the program
to end), and the ratio of the calculator's to the bare window's; the whole
run's, the program's end included, beside them. The count moves far less with the
machine's load than the time does, though not at all is too much to ask:
what the event loop does while it waits for the X server, and Qt's D-Bus
thread, vary by some hundred thousand instructions from run to run. With
--keep, each run's profile is kept for callgrind_annotate.

  bench/startup/count_instructions.py [--build build-app] [--runs 5] [--compare OTHER-BUILD] [--keep DIR]

Build first as for run_startup_bench.py.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
from screen import virtual_screen  # noqa: E402
from run_startup_bench import park_pointer, probe_programs  # noqa: E402

# "==PID== Collected : N" for the process and for any child that it forked
# (Qt's D-Bus thread forks to start a session bus); the process is the one
# that valgrind names first.
COLLECTED = re.compile(r"^==(\d+)== Collected : (\d+)", re.MULTILINE)
FIRST_PID = re.compile(r"^==(\d+)== ", re.MULTILINE)


def count(program, env, out_dir, label):
    """(instructions to the probe's report, instructions of the whole run)"""
    out = os.path.join(out_dir, label)
    done = subprocess.run(["valgrind", "--tool=callgrind", "--dump-before=QCoreApplication::exit*",
                           f"--callgrind-out-file={out}.%p.callgrind", program],
                          env=env, capture_output=True, text=True, timeout=600)
    if done.returncode != 0 or "startup_probe painted" not in done.stdout:
        sys.exit(f"{program}: exit {done.returncode}, output {done.stdout!r} {done.stderr[-2000:]!r}")
    pid = FIRST_PID.search(done.stderr).group(1)
    counts = {p: int(n) for p, n in COLLECTED.findall(done.stderr)}
    # The first dump holds the counts up to the report.
    with open(f"{out}.{pid}.callgrind.1", encoding="utf-8") as part:
        to_report = int(re.search(r"^summary: (\d+)", part.read(), re.MULTILINE).group(1))
    return to_report, counts[pid]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-app")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compare", metavar="OTHER_BUILD", help="also count this build's calculator")
    parser.add_argument("--keep", metavar="DIR", help="keep the callgrind profiles in DIR")
    args = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is not installed")

    programs = probe_programs(args.build, args.compare)

    out_dir = args.keep or tempfile.mkdtemp(prefix="startup-instructions-")
    os.makedirs(out_dir, exist_ok=True)
    samples = {name: [] for name in programs}
    with virtual_screen(window_manager=False) as display:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        park_pointer(env)
        # A first run of each that does not count: the first client of a new
        # X server does more.
        for i in range(args.runs + 1):
            names = list(programs)
            shift = i % len(names)
            for name in names[shift:] + names[:shift]:
                label = re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-") + f"-{i}"
                n = count(programs[name], env, out_dir, label)
                if i > 0:
                    samples[name].append(n)
    if not args.keep:
        shutil.rmtree(out_dir)

    medians = {name: statistics.median(n for n, _ in s) for name, s in samples.items()}
    whole = {name: statistics.median(n for _, n in s) for name, s in samples.items()}
    bare = medians["bare window"]
    print(f"runs per program: {args.runs} (after one that does not count), in turn, one Xvfb")
    print("| program | instructions to the first paint, median (least to most) | ratio | whole run, median | ratio |")
    print("|---|---|---|---|---|")
    for name, n in medians.items():
        low, high = min(m for m, _ in samples[name]), max(m for m, _ in samples[name])
        print(f"| {name} | {n:,.0f} ({low:,} to {high:,}) | {n / bare:.4f} | {whole[name]:,.0f} | "
              f"{whole[name] / whole['bare window']:.4f} |")
    if args.keep:
        print(f"profiles in {out_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

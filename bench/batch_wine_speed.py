#!/usr/bin/env python3
"""The Windows batch program under Wine against the Linux one, on the same
file of 10^6 links (bench/batch_memory.py's generator: every input column,
comma decimals, one link in a hundred failing).

Runs the two alternately, each over the file with -j 1 and with its default
(one thread per processor), and prints every run's wall time, the medians
and the ratio .exe / Linux for each, twice:
  - warm: the wineserver kept running (wineserver -p) with Wine's own
    services up, as Windows keeps its services running;
  - cold: every run starts Wine afresh, its services (winedevice, plugplay,
    services.exe) included, which then share the processors with the
    program for its first second.
A first run of each warms the disk cache and the Wine prefix and is not
counted. Both outputs are compared byte for byte once.

    python3 bench/batch_wine_speed.py --linux build/bench-release/batch/tessavo-batch \\
        --exe build/mingw-x87/batch/tessavo-batch.exe [--rows 1000000] [--runs 5]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_memory import generate  # noqa: E402


def run(command, cwd):
    start = time.monotonic()
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.monotonic() - start
    if result.returncode not in (0, 1):
        raise SystemExit(f"{command[0]}: exit status {result.returncode}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    env = dict(os.environ, WINEDEBUG="-all")
    with tempfile.TemporaryDirectory() as folder:
        generate(os.path.join(folder, "links.csv"), options.rows)
        size = os.path.getsize(os.path.join(folder, "links.csv"))
        print(f"{options.rows} links, {size / 1e6:.0f} MB; load {os.getloadavg()[0]:.2f}")
        linux = [os.path.abspath(options.linux)]
        # The .exe's run, as timed, is Wine's client start and the program.
        exe = ["wine", os.path.abspath(options.exe)]
        outputs = {}
        for name, program in (("linux", linux), ("exe", exe)):
            out = f"{name}.csv"
            subprocess.run(program + ["-m", ",", "-q", "links.csv", "-o", out], cwd=folder, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(os.path.join(folder, out), "rb") as f:
                outputs[name] = f.read()
        print("outputs the same bytes:", outputs["linux"] == outputs["exe"])
        for mode in ("warm", "cold"):
            if mode == "warm":
                subprocess.run(["wineserver", "-k"], env=env)
                subprocess.run(["wineserver", "-w"], env=env)
                subprocess.run(["wineserver", "-p"], env=env, check=True)
                subprocess.run(exe + ["--version"], env=env, stdout=subprocess.DEVNULL, check=True)
            else:
                subprocess.run(["wineserver", "-k"], env=env)
                subprocess.run(["wineserver", "-w"], env=env)
            for jobs in ("1", "0"):
                times = {"linux": [], "exe": []}
                for _ in range(options.runs):
                    for name, program in (("linux", linux), ("exe", exe)):
                        if mode == "cold" and name == "exe":
                            subprocess.run(["wineserver", "-w"], env=env)
                        times[name].append(run(program + ["-m", ",", "-q", "-j", jobs, "links.csv", "-o", "out.csv"],
                                               folder))
                label = f"{mode}, " + ("-j 1" if jobs == "1" else "-j 0 (one a processor)")
                for name in times:
                    print(f"{label} {name}: " + ", ".join(f"{t:.2f}" for t in times[name]) +
                          f" s; median {statistics.median(times[name]):.2f} s")
                print(f"{label} .exe under Wine / Linux: "
                      f"{statistics.median(times['exe']) / statistics.median(times['linux']):.2f}")
        subprocess.run(["wineserver", "-k"], env=env)
        print(f"load {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()

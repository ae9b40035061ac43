#!/usr/bin/env python3
"""Peak memory of the batch program over small and large generated inputs.

Generates CSV files of links (every input column, comma decimals, a name),
runs tessavo-batch over each, on one thread and on two, with and without
the report page, and prints each run's peak resident set (GNU time's %M,
the kernel's ru_maxrss of the program) and its wall time. Flat memory means the
same peak for 10^4 and 10^6 rows.

    python3 bench/batch_memory.py --program build/bench-release/batch/tessavo-batch
"""
import argparse
import os
import random
import subprocess
import tempfile
import time

COLUMNS = ["tx_power", "rx_sensitivity", "margin", "trunk_count", "trunk_loss", "fusion_count", "fusion_loss",
           "connector_count", "connector_loss", "mechanical_count", "mechanical_loss", "oadm_count", "oadm_loss",
           "xwdm_count", "xwdm_loss"]


def decimal(tenths):
    return f"{tenths // 10},{tenths % 10}" if tenths % 10 else str(tenths // 10)


def generate(path, rows, seed=1):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("link;" + ";".join(COLUMNS) + "\n")
        for i in range(rows):
            texts = [str(rng.randint(-5, 5)), str(rng.randint(-34, -20)), "3",
                     "n/a" if i % 100 == 99 else decimal(rng.randint(0, 1200)), rng.choice(["0,25", "0,35"]),
                     str(rng.randint(0, 40)), "0,05", str(rng.randint(2, 8)), "0,5", str(rng.randint(0, 2)), "0,5",
                     str(rng.randint(0, 2)), "1,2", str(rng.randint(0, 2)), rng.choice(["2,5", "2,8", "3,2", "3,5"])]
            out.write(f"link-{i};" + ";".join(texts) + "\n")


def measure(program, args):
    # GNU time reports the peak of the program alone: a child forked from
    # this Python process would carry Python's own pages into its peak.
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", program] + args, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - start
    if run.returncode not in (0, 1):
        raise SystemExit(f"{program} {' '.join(args)} ended with {run.returncode}: {run.stderr}")
    kib = int(run.stderr.strip().splitlines()[-1])
    return kib / 1024, seconds  # MiB


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--rows", type=int, nargs="+", default=[10_000, 1_000_000])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        print("| rows | input (MiB) | jobs | report | peak RSS (MiB) | wall time (s) |")
        print("|---|---|---|---|---|---|")
        for rows in args.rows:
            path = os.path.join(work, f"links-{rows}.csv")
            generate(path, rows)
            size = os.path.getsize(path) / 2**20
            for jobs in (1, 2):
                for report in (False, True):
                    # The results go to standard output, which measure() discards: the
                    # program refuses one name for both the results and the report.
                    extra = ["--report", os.devnull] if report else []
                    rss, seconds = measure(args.program, ["-m", ",", "-j", str(jobs), "-o", "-"] + extra + [path])
                    print(f"| {rows:,} | {size:.1f} | {jobs} | {'yes' if report else 'no'} | {rss:.1f} | {seconds:.2f} |")


if __name__ == "__main__":
    main()

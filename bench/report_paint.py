#!/usr/bin/python3
"""Size of the report page and headless Chromium's time to show it.

Generates inputs of 10^4 and 10^6 links (bench/batch_memory.py's links),
runs each given tessavo-batch over them with --report, and opens each page
from disk in Debian's chromium (through chromedriver and python3-selenium,
scripts/lib/chromium.py: headless, a fresh profile each time, a window
1,600 pixels wide). Prints
the page's size, the first contentful paint and the end of the load event
as the page's own Performance API gives them, and the machine's load
average (uptime) at that moment. A page larger than --open-limit MB is
measured but not opened: no browser on this machine can hold it.

    bench/report_paint.py --program build/batch/tessavo-batch [--program OLD] [--rows 10000 1000000]
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "scripts", "lib")]
import batch_memory  # noqa: E402  the same generated links
import chromium  # noqa: E402

PAINT = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
const nav = performance.getEntriesByType('navigation')[0];
return [paint ? paint.startTime : null, nav.loadEventEnd];
"""


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--rows", type=int, nargs="+", default=[10_000, 1_000_000])
    parser.add_argument("--open-limit", type=float, default=400, help="MB")
    parser.add_argument("--timeout", type=float, default=600, help="seconds a page may take to load")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(dir="/var/tmp") as work:
        print("| program | links | page (bytes) | first contentful paint (s) | load event end (s) | load average |")
        print("|---|---|---|---|---|---|")
        for rows in args.rows:
            source = os.path.join(work, f"links-{rows}.csv")
            batch_memory.generate(source, rows)
            for number, program in enumerate(args.program):
                page = os.path.join(work, f"report-{number}-{rows}.html")
                subprocess.run([program, "-m", ",", "-q", source, "-o", os.devnull, "--report", page],
                               stderr=subprocess.DEVNULL)
                size = os.path.getsize(page)
                paint = load = "not opened"
                if size <= args.open_limit * 1e6:
                    with chromium.Chromium(width=1600, height=1000, prefix="report-paint-") as browser:
                        driver = browser.driver
                        driver.set_page_load_timeout(args.timeout)
                        try:
                            driver.get("file://" + page)
                            fcp, end = driver.execute_script(PAINT)
                            paint = f"{fcp / 1000:.2f}" if fcp is not None else "none"
                            load = f"{end / 1000:.2f}"
                        except Exception as error:  # a page that never finishes loading
                            paint, load = "-", f"over {args.timeout:.0f} ({type(error).__name__})"
                os.remove(page)
                print(f"| {program} | {rows:,} | {size:,} | {paint} | {load} | {load_average()} |", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The batch page's throughput against the native program's on one thread,
on the same file of links (bench/batch_memory.py's generator, 10^6 links
by default), in headless chromium (Debian's, through selenium; run with
/usr/bin/python3):

    /usr/bin/python3 bench/web/batch_page_bench.py build/web/site build/rel/batch/tessavo-batch [--rows N] [--rounds N]

Each round runs, by turns:
- native, CSV + report: tessavo-batch -j 1 -m , -o R.csv --report R.html
- native, JSON: tessavo-batch -j 1 -m , -f json -o R.json
- the worker, CSV + report, and the worker, JSON: the page's own worker
  (batch_worker.js) started in the page beside the page's, given the file
  from the page's file input as the page gives it; from the message that
  starts the run to the one that ends it;
- the page: the file chosen, "Рассчитать" pressed, until the page shows
  its results (CSV, JSON and the report from one run), taken inside the
  page from the state "running" to "done".
The outputs are written to a memory file system (/dev/shm) for the native
program, to Blobs for the page, so that neither waits for a disk.

Throughput ratios, page (or worker) over native, from the medians:
CSV + report against native CSV + report; JSON against JSON; the page's
one run against the two native runs it stands for. The goal: at least 0.5.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
sys.path.insert(0, str(ROOT / "bench"))
import web_session  # noqa: E402
from batch_memory import generate  # noqa: E402

GOAL = 0.5

# A second worker, the page's own module, run straight from the page's
# script: its time from the message that starts the run to the message that
# ends it.
WORKER_RUN = """
const done = arguments[arguments.length - 1];
const format = arguments[0];
const file = document.getElementById('file').files[0];
const worker = new Worker('batch_worker.js');
let startedAt = 0;
worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'ready') {
    startedAt = performance.now();
    worker.postMessage({file: file, format: format, delimiter: '', decimalMark: ',', encoding: ''});
  } else if (message.type === 'done') {
    const seconds = (performance.now() - startedAt) / 1000;
    worker.terminate();
    done({seconds: seconds, status: message.status,
          bytes: (message.results ? message.results.size : 0) + (message.report ? message.report.size : 0)});
  } else if (message.type === 'failed') {
    worker.terminate();
    done({error: message.message});
  }
};
"""

# Marks when the page's state turns to "running" and to "done".
WATCH_STATE = """
window.__runTimes = {};
new MutationObserver(() => {
  window.__runTimes[document.body.dataset.state] = performance.now();
}).observe(document.body, {attributes: true, attributeFilter: ['data-state']});
"""


def native(program, args):
    start = time.perf_counter()
    run = subprocess.run([program] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if run.returncode not in (0, 1):
        raise SystemExit(f"{program} {' '.join(args)} ended with {run.returncode}")
    return seconds


def worker_run(driver, format):
    result = driver.execute_async_script(WORKER_RUN, format)
    if "error" in result:
        raise SystemExit(f"the worker failed: {result['error']}")
    return result["seconds"]


def page_run(driver):
    import batch_session

    driver.execute_script(WATCH_STATE)
    batch_session.start(driver)
    batch_session.wait_state(driver, "done", timeout=600)
    times = driver.execute_script("return window.__runTimes")
    return (times["done"] - times["running"]) / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    web_session.skip_unless_browser()
    import batch_session

    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    times = {key: [] for key in ("native csv", "native json", "worker csv", "worker json", "page")}
    with tempfile.TemporaryDirectory(prefix="tessavo-batch-bench-") as folder, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-out-", dir=shm) as out, \
            web_session.served(args.site) as server, web_session.browser() as driver:
        path = os.path.join(folder, "links.csv")
        generate(path, args.rows)
        batch_session.open_page(driver, server)
        batch_session.choose(driver, path, {"mark": ","})
        program = str(args.program.resolve())
        common = ["-j", "1", "-m", ","]
        for round_ in range(args.rounds):
            times["native csv"].append(native(program, common + ["-o", f"{out}/r.csv", "--report", f"{out}/r.html", path]))
            times["worker csv"].append(worker_run(driver, "csv"))
            times["native json"].append(native(program, common + ["-f", "json", "-o", f"{out}/r.json", path]))
            times["worker json"].append(worker_run(driver, "json"))
            times["page"].append(page_run(driver))
            print(f"round {round_ + 1}: " + ", ".join(f"{key} {values[-1]:.2f} s" for key, values in times.items()),
                  f"(load {os.getloadavg()[0]:.2f})", flush=True)

    median = {key: statistics.median(values) for key, values in times.items()}
    rows = [
        ("CSV + report", median["native csv"], median["worker csv"]),
        ("JSON", median["native json"], median["worker json"]),
        ("the page's run (CSV, JSON, report) against both native runs", median["native csv"] + median["native json"],
         median["page"]),
    ]
    print(f"\n{args.rows:,} links, {args.rounds} rounds, medians\n")
    print("| outputs | native, one thread (s) | page (s) | page throughput / native | goal |")
    print("|---|---|---|---|---|")
    for name, native_s, page_s in rows:
        ratio = native_s / page_s
        print(f"| {name} | {native_s:.2f} | {page_s:.2f} | {ratio:.2f} | {'met' if ratio >= GOAL else 'not met'} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())

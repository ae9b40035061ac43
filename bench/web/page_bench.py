#!/usr/bin/env python3
"""The page's speed and size, in headless chromium (Debian's, through
selenium; run with /usr/bin/python3):

    /usr/bin/python3 bench/web/page_bench.py build/web/site [--loads N] [--presses N] [--markdown]

1. Size: everything the browser fetched from the server on a first visit
   with a fresh profile, as the server saw it (each path and its answers),
   each file answered in full counted gzipped at level 9 (a "not modified"
   as nothing); what the page asked for, and what the service worker asked
   for to keep the site offline. The limit, 100 KB (102,400 bytes), is the
   page's, with everything it needs; the worker's copies are shown beside
   it.
2. Ready: the time from navigation to the page taking input on a repeat
   load (documentElement.dataset.inputReadyAt, set where the page holds the
   window before the program has come and keeps the program's input for it;
   without it, documentElement.dataset.ready === "1"), against a bare page:
   a static copy of the page's DOM after start (the same elements, its
   style and fonts, no wasm, no script but one that marks where it takes
   input as the page does: right after the window's elements, parsed and
   styled) from a second server. Loaded by turns in one run,
   N loads each; medians and their ratio, the limit 1.1. Beside them, when
   the program itself was running (data-ready) and when the bare page had
   loaded, and their ratio. A third
   series loads the page with its worker bypassed (DevTools'
   Network.setBypassServiceWorker), from the browser's HTTP cache, to show
   what the worker's start costs a repeat load. Each series also gives when
   the document had arrived and, for the page, when the program asked for
   its module and when the module was instantiated (WebAssembly's own
   functions wrapped); from there to ready is the program's start, the
   window built.
3. Press: from the click event's timestamp on Button1 to the verdict
   label's text change (a MutationObserver), and on to the next animation
   frame; median and 95th percentile over many presses, the limit 16 ms.
   Edit3 holds 10 and 20 km by turns, so that each press changes the
   verdict.

The times are taken inside the page (performance.now(), whose zero is the
navigation's start), so selenium's own round trips do not count.
"""

import argparse
import gzip
import os
import pathlib
import re
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
import web_session  # noqa: E402

SIZE_LIMIT = 100 * 1024
READY_RATIO_LIMIT = 1.1
PRESS_LIMIT_MS = 16.0

# Set before any of the page's own scripts: when the page said it was ready,
# and when it had loaded, in milliseconds since the navigation began.
# The document has no element yet when this runs: the whole document is
# watched for the attribute.
TIMING_PROBE = """
window.__timing = {};
new MutationObserver(function () {
  if (document.documentElement.dataset.ready === '1' && window.__timing.ready === undefined)
    window.__timing.ready = performance.now();
}).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-ready']});
new MutationObserver(function () {
  if (document.documentElement.dataset.inputReadyAt && window.__timing.input === undefined)
    window.__timing.input = performance.now();
}).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-input-ready-at']});
addEventListener('load', function () { window.__timing.load = performance.now(); });
// When the module had been compiled and instantiated (emscripten streams it
// through instantiateStreaming, or reads it whole and calls instantiate).
['instantiateStreaming', 'instantiate'].forEach(function (name) {
  var original = WebAssembly[name];
  if (!original) return;
  WebAssembly[name] = function () {
    if (window.__timing.moduleAsked === undefined) window.__timing.moduleAsked = performance.now();
    return original.apply(this, arguments).then(function (result) {
      window.__timing.moduleReady = performance.now();
      return result;
    });
  };
});
"""

# Each press: the click's timestamp, the verdict's text change after it, and
# the next animation frame after that.
PRESS_PROBE = """
window.__presses = [];
var pending = null;
document.addEventListener('click', function (e) {
  if (e.target.closest('#Button1')) pending = e.timeStamp;
}, true);
new MutationObserver(function () {
  if (pending === null) return;
  var start = pending, changed = performance.now();
  pending = null;
  requestAnimationFrame(function () {
    window.__presses.push([changed - start, performance.now() - start]);
  });
}).observe(document.getElementById('Label17'), {childList: true, characterData: true, subtree: true});
"""


def gzipped(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def wait(driver, script, timeout=30):
    from selenium.webdriver.support.ui import WebDriverWait

    return WebDriverWait(driver, timeout).until(lambda d: d.execute_script(script))


def file_of(site, path):
    name = path.lstrip("/") or "index.html"
    return site / name


def measure_size(site):
    """The first visit's transfer, from the server's own record: what the
    page asked for, and what the service worker asked for after it (its
    requests name sw.js as their referrer)."""
    rows = {}
    with web_session.served(site) as server, web_session.browser() as driver:
        driver.get(server.url())
        web_session.wait_ready(driver)
        wait(driver, "return !!navigator.serviceWorker.controller", 60)
        for path, status, referer in server.requests:
            row = rows.setdefault(path, {"page": 0, "worker": 0, "answers": []})
            size = gzipped(file_of(site, path)) if status == 200 else 0
            row["worker" if referer.endswith("/sw.js") else "page"] += size
            row["answers"].append(status)
    return rows


def make_bare_page(site, driver, url, folder):
    """The page's DOM after start as a static page, without its scripts and
    the module's preload, beside copies of its style, fonts and icons.
    Returns its element count."""
    driver.get(url)
    web_session.wait_ready(driver)
    html = driver.execute_script("""
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll('script, link[rel=manifest], link[rel=preload][href$=".wasm"]')
            .forEach((e) => e.remove());
        copy.removeAttribute('data-ready');
        copy.removeAttribute('data-ready-at');
        copy.removeAttribute('data-input-ready-at');
        // The bare page takes input where the page does: once the window's
        // elements are parsed and styled, marked at the same place in the
        // same way (a script after them waits for the style sheet as the
        // page's does).
        const mark = document.createElement('script');
        mark.textContent = 'document.documentElement.dataset.inputReadyAt = performance.now().toFixed(1);';
        copy.querySelector('#desktop').after(mark);
        return '<!doctype html>\\n' + copy.outerHTML;""")
    elements = driver.execute_script("return document.querySelectorAll('#Form1, #Form1 *').length")
    (folder / "index.html").write_text(html, encoding="utf-8")
    for name in ("classic.css", "icon-16.png", "favicon.ico"):
        shutil.copyfile(site / name, folder / name)
    shutil.copytree(site / "fonts", folder / "fonts")
    assert html.count("<script") == 1 and ".wasm" not in html
    return elements


# When the document itself had arrived, for the breakdown.
DOCUMENT_IN = "return performance.getEntriesByType('navigation')[0].responseEnd"


def measure_ready(site, loads):
    """The repeat loads of the page through its service worker, of the page
    with the worker bypassed (from the browser's HTTP cache, for what the
    worker costs), and of the bare page, by turns: for each, the ready
    times and the times the document had arrived."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tessavo-bare-"))
    series = {name: ([], [], [], [], []) for name in ("page", "page, worker bypassed", "bare")}
    try:
        with web_session.served(site) as page_server, web_session.served(folder) as bare_server, \
                web_session.browser() as driver:
            page_url, bare_url = page_server.url(), bare_server.url()
            elements = make_bare_page(site, driver, page_url, folder)
            wait(driver, "return !!navigator.serviceWorker.controller", 60)
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIMING_PROBE})
            driver.execute_cdp_cmd("Network.enable", {})
            # Each turn: when it takes input, and when it has all of itself
            # (the program running; the bare page loaded).
            turns = [("page", page_url, False, "input || window.__timing.ready", "ready"),
                     ("page, worker bypassed", page_url, True, "input || window.__timing.ready", "ready"),
                     ("bare", bare_url, False, "input", "load")]
            # One load of each before counting: the caches filled.
            for counted in [False] + [True] * loads:
                for name, url, bypass, event, whole_event in turns:
                    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": bypass})
                    driver.get(url)
                    ready = wait(driver, f"return window.__timing && (window.__timing.{event})")
                    whole = wait(driver, f"return window.__timing && window.__timing.{whole_event}")
                    document_in = driver.execute_script(DOCUMENT_IN)
                    if name == "bare":
                        found = driver.execute_script("return document.querySelectorAll('#Form1, #Form1 *').length")
                        assert found == elements, f"the bare page has {found} elements, the page {elements}"
                    asked, compiled = driver.execute_script(
                        "return [window.__timing.moduleAsked, window.__timing.moduleReady]")
                    if counted:
                        series[name][0].append(ready)
                        series[name][1].append(document_in)
                        series[name][4].append(whole)
                        if compiled is not None:
                            series[name][2].append(asked)
                            series[name][3].append(compiled)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return elements, series


def measure_presses(site, presses):
    from selenium.webdriver.common.action_chains import ActionChains

    with web_session.served(site) as server, web_session.browser() as driver:
        driver.get(server.url())
        web_session.wait_ready(driver)
        web_session.calculate(driver, "10")
        driver.execute_script(PRESS_PROBE)
        button = driver.find_element("id", "Button1")
        field = driver.find_element("id", "Edit3")
        for count in range(1, presses + 1):
            # The label changes only when its text does: each press is
            # given another length, so that its verdict differs from the
            # one before.
            ActionChains(driver).double_click(field).send_keys(str(10 + count % 2 * 10)).perform()
            ActionChains(driver).click(button).perform()
            wait(driver, f"return window.__presses.length >= {count}", 10)
        return driver.execute_script("return window.__presses")


def main():
    parser = argparse.ArgumentParser(description="The page's speed and size")
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("--loads", type=int, default=25)
    parser.add_argument("--presses", type=int, default=200)
    parser.add_argument("--markdown", action="store_true", help="print the tables as Markdown")
    args = parser.parse_args()
    web_session.skip_unless_browser()
    load_before = os.getloadavg()

    rows = measure_size(args.site)
    elements, series = measure_ready(args.site, args.loads)
    presses = measure_presses(args.site, args.presses)
    load_after = os.getloadavg()


    def line(*cells):
        if args.markdown:
            print("| " + " | ".join(str(c) for c in cells) + " |")
        else:
            print("  ".join(f"{c:<34}" if i == 0 else f"{c:>12}" for i, c in enumerate(cells)))

    def head(*cells):
        line(*cells)
        if args.markdown:
            print("|" + "|".join("---" for _ in cells) + "|")

    print(f"Machine: {os.cpu_count()} cores, load average {load_before[0]:.2f} before, {load_after[0]:.2f} after"
          f"; {web_session_browser_version()}")
    print()
    head("first visit, fetched", "answers", "page, gzip -9", "worker, gzip -9")
    page_total = worker_total = 0
    for path, row in sorted(rows.items()):
        answers = ",".join(str(a) for a in row["answers"])
        line(path, answers, row["page"], row["worker"])
        page_total += row["page"]
        worker_total += row["worker"]
    verdict = "ok" if page_total <= SIZE_LIMIT else "OVER"
    line("**total**" if args.markdown else "total", "", page_total, worker_total)
    print()
    print(f"First visit: the page with everything it needs {page_total} bytes gzipped (limit {SIZE_LIMIT}: "
          f"{verdict}); with the worker's copies for offline use {page_total + worker_total}")
    print()

    page_median = statistics.median(series["page"][0])
    bare_median = statistics.median(series["bare"][0])
    ratio = page_median / bare_median
    press_changed = [p[0] for p in presses]
    press_frame = [p[1] for p in presses]
    head("measure", "median", "95th pct", "limit", "")
    for name, label, whole_label in (
            ("page", "takes input, page", "the program running"),
            ("page, worker bypassed", "takes input, page, worker bypassed", "the program running"),
            ("bare", f"takes input, bare page, {elements} elements", "the bare page loaded")):
        times, document_in, asked, compiled, whole = series[name]
        line(f"{label} ({len(times)} loads)", f"{statistics.median(times):.1f} ms",
             f"{percentile(times, 0.95):.1f} ms", "", "")
        line(f"  {whole_label}", f"{statistics.median(whole):.1f} ms", f"{percentile(whole, 0.95):.1f} ms", "", "")
        line("  the document in", f"{statistics.median(document_in):.1f} ms",
             f"{percentile(document_in, 0.95):.1f} ms", "", "")
        if compiled:
            line("  the module asked for", f"{statistics.median(asked):.1f} ms",
                 f"{percentile(asked, 0.95):.1f} ms", "", "")
            line("  the module instantiated", f"{statistics.median(compiled):.1f} ms",
                 f"{percentile(compiled, 0.95):.1f} ms", "", "")
    line("ratio of the medians, taking input", f"{ratio:.2f}", "", f"{READY_RATIO_LIMIT}",
         "ok" if ratio <= READY_RATIO_LIMIT else "OVER")
    whole_ratio = statistics.median(series["page"][4]) / statistics.median(series["bare"][4])
    line("  the program running / the bare page loaded", f"{whole_ratio:.2f}", "", "", "")
    line(f"press to verdict text ({len(presses)})", f"{statistics.median(press_changed):.2f} ms",
         f"{percentile(press_changed, 0.95):.2f} ms", f"{PRESS_LIMIT_MS:g} ms",
         "ok" if percentile(press_changed, 0.95) < PRESS_LIMIT_MS else "OVER")
    line("press to the next frame", f"{statistics.median(press_frame):.2f} ms",
         f"{percentile(press_frame, 0.95):.2f} ms", f"{PRESS_LIMIT_MS:g} ms",
         "ok" if percentile(press_frame, 0.95) < PRESS_LIMIT_MS else "OVER")
    return 0


def web_session_browser_version():
    import subprocess

    try:
        out = subprocess.run([web_session.CHROMIUM, "--version"], capture_output=True, text=True).stdout
        return re.sub(r"\s+", " ", out).strip()
    except OSError:
        return "chromium"


if __name__ == "__main__":
    sys.exit(main())

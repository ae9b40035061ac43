#!/usr/bin/python3
"""The report page as a user opens it: headless Chromium at 1,600 pixels
wide, and again at 1,280 (a laptop's window).

Runs tessavo-batch over small inputs made here, opens each report from disk
in Debian's chromium through chromedriver (python3-selenium), saves a
screenshot of each into OUT_DIR and checks, from the page's DOM:

  - every chart and verdict lies inside the viewport, however long or many
    the users' texts;
  - the P and S labels of every waterfall keep clear of each other and of
    the S line, with P just below, level with or just above S;
  - no English reaches the page, malformed rows included (the users' own
    texts aside);
  - past 2,000 links the page shows a histogram of all balances, says so
    at its top, and draws the worst rows only;
  - at 1,280 pixels every cell of the table can be seen: scrolled into view
    (the page down, the table's own box sideways, step by step), the
    centre of each cell hits that cell, never one laid over it.

    report_layout_check.py PROGRAM OUT_DIR

Exits 77 (skipped) when chromium, chromedriver or selenium is missing.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "lib"), os.path.join(HERE, "..", "..", "scripts", "lib")]
import chromium  # noqa: E402
from checks import Checks, skip  # noqa: E402

WIDTH = 1600
NARROW = 1280

HEADER = "link;site;comment;tx_power;rx_sensitivity;trunk_count;fusion_count;connector_count"
WIDE_HEADER = "link;site_a;site_b;owner;cable;route;comment;tx_power;rx_sensitivity;trunk_count;fusion_count;connector_count"
LONG_WORD = "Магистраль" * 60  # 600 letters without a space
LONG_WORDS = " ".join(["участок кабельной канализации вдоль трассы"] * 12)


def link(name, power, sensitivity, site="узел", comment="", trunk="40"):
    return f"{name};{site};{comment};{power};{sensitivity};{trunk};10;4"


def inputs():
    """The input files: their header and their lines after it."""
    files = {
        # A user text long enough to push the chart off any window, one
        # with spaces, and an ordinary row.
        "long-text": [
            link("A", "3", "-28", site=LONG_WORD, comment=LONG_WORDS),
            link("B", "3", "-28", site="Москва-Тверь", comment=LONG_WORD + " " + LONG_WORDS),
            link("C", "3", "-28"),
        ],
        # P just below, level with and just above S, short and long texts,
        # and a link whose power is far below (the usual case).
        "p-and-s": [
            link("below", "-29", "-28"),
            link("below-close", "-28,1", "-28"),
            link("below-long", "-28,000000000001", "-28", trunk="0"),
            link("level", "-28", "-28", trunk="0"),
            link("above", "-27,9", "-28", trunk="0"),
            link("below-far", "-35", "-28"),
            link("ordinary", "3", "-28"),
        ],
        # Rows that are not read: too few fields, a stray quote, and a
        # failing link, among computed ones.
        "malformed": [
            link("A", "3", "-28"),
            "ragged;1",
            'quote;"x"y;;3;-28;40;10;4',
            link("fails", "x", "-28"),
            link("B", "-30", "-28"),
        ],
        # Past the limit: 2,100 links.
        "many": [link(f"L{i}", str(3 - (i % 41)), "-28", trunk=str(i % 97)) for i in range(2100)],
    }
    files = {name: (HEADER, lines) for name, lines in files.items()}
    # Seven columns of the user's own, ordinary texts, as a link register
    # may have.
    files["wide"] = (WIDE_HEADER, [
        f"{name};Узел Москва-{n};Узел Тверь-{n};ООО Связьстрой;ОКЛ-0,22-16;трасса {n};проложен в 2019 году;3;-28;40;10;4"
        for n, name in enumerate(["A", "B"], 1)])
    return files


# What the page may say in Latin letters outside the users' own texts: the
# window's own captions (OADM, xWDM) and the charts' letters.
ALLOWED_LATIN = {"OADM", "xWDM", "P", "S", "M"}

# Every chart's box, and the labels and the S line of each waterfall. A
# label is the <text> that names P or S; an older page drew P's value bare
# over its bar, so a text equal to the power's field text counts too.
PAGE_FACTS = r"""
const power = arguments[0];
const box = e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const charts = [...document.querySelectorAll('svg')].map(svg => {
  const texts = [...svg.querySelectorAll('text')];
  // The drawn text only: a label may hold a <title> for its hover.
  const words = t => [...t.childNodes].filter(n => n.nodeType === Node.TEXT_NODE).map(n => n.textContent).join('').trim();
  const row = svg.closest('tr');
  const name = row ? row.cells[1].textContent : '';
  const p = power[name];
  const pLabel = texts.find(t => words(t).startsWith('P ') || (p !== undefined && words(t) === p));
  const sLabel = texts.find(t => words(t).startsWith('S '));
  const sLine = [...svg.querySelectorAll('line')].find(l => l.getAttribute('stroke-dasharray'));
  // A line's box leaves out its stroke, half a pixel either side.
  const lineBox = l => { const b = box(l); return [b[0], b[1] - 0.5, b[2], b[3] + 0.5]; };
  return {name: name, summary: svg.classList.contains('summary'), box: box(svg),
          p: pLabel ? box(pLabel) : null, s: sLabel ? box(sLabel) : null, sLine: sLine ? lineBox(sLine) : null};
});
// Text outside the users' cells and the name of the input.
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
let own = [];
for (let n = walker.nextNode(); n; n = walker.nextNode()) {
  if (n.parentElement.closest('.user, .source, style')) continue;
  own.push(n.textContent);
}
const table = document.querySelector('table');
const summary = document.querySelector('svg.summary');
// The verdict, the cell left of the chart.
const verdicts = [...document.querySelectorAll('tbody tr')].map(
    r => ({verdict: box(r.cells[r.cells.length - 2]), chart: box(r.cells[r.cells.length - 1])}));
return {viewport: document.documentElement.clientWidth, charts: charts, verdicts: verdicts, text: own.join(' '),
        rows: document.querySelectorAll('tbody tr').length,
        summaryBeforeTable: !!summary && !!table &&
            !!(summary.compareDocumentPosition(table) & Node.DOCUMENT_POSITION_FOLLOWING),
        notice: !!document.querySelector('p.notice') &&
            !!(document.querySelector('p.notice').compareDocumentPosition(table) & Node.DOCUMENT_POSITION_FOLLOWING),
        cutTitles: [...document.querySelectorAll('td.user[title]')].map(td => td.title)};
"""


# Every cell of the table hit-tested at its centre, row by row scrolled
# into the window and the table's box scrolled sideways by half its width
# at a time: what lies over a cell's centre there. A cell whose centre is
# outside the window or the table's box at a step is not tested at that
# step; every cell must be seen uncovered at one step at least.
HIT_TEST = r"""
const table = document.querySelector('table');
const box = table.getBoundingClientRect();
const name = c => {
  const head = table.rows[0].cells[c.cellIndex];
  return 'row ' + c.parentElement.rowIndex + ', column ' + (head ? head.textContent.trim() : c.cellIndex + 1);
};
const steps = [];
const most = table.scrollWidth - table.clientWidth;
for (let x = 0; ; x += Math.max(1, table.clientWidth / 2)) {
  steps.push(Math.min(x, most));
  if (x >= most) break;
}
const covered = [];
const seen = new Set();
let cells = 0;
for (const row of table.rows) {
  cells += row.cells.length;
  row.scrollIntoView({block: 'center'});
  for (const x of steps) {
    table.scrollLeft = x;
    const top = Math.max(0, table.getBoundingClientRect().top);
    const left = Math.max(0, table.getBoundingClientRect().left);
    const right = Math.min(document.documentElement.clientWidth, table.getBoundingClientRect().left + table.clientWidth);
    const bottom = document.documentElement.clientHeight;
    for (const cell of row.cells) {
      const r = cell.getBoundingClientRect();
      const cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      if (cx < left || cx >= right || cy < top || cy >= bottom) continue;
      const hit = document.elementFromPoint(cx, cy);
      const owner = hit && hit.closest('td, th');
      if (owner === cell) {
        seen.add(cell);
      } else if (owner) {
        covered.push(name(cell) + ' under ' + name(owner) +
                     (getComputedStyle(owner).position === 'sticky' ? ' (sticky)' : '') + ' at scroll ' + Math.round(x));
      }
    }
  }
}
return {cells: cells, seen: seen.size, covered: covered, scrolls: steps.length > 1,
        viewport: document.documentElement.clientWidth};
"""


def overlap(a, b):
    """Whether two boxes (left, top, right, bottom) share any area."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, out_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    missing = chromium.missing()
    if missing:
        skip("missing " + ", ".join(missing))

    os.makedirs(out_dir, exist_ok=True)
    reports = {}
    powers = {}
    for name, (header, lines) in inputs().items():
        source = os.path.join(out_dir, name + ".csv")
        with open(source, "w", encoding="utf-8") as f:
            f.write(header + "\n" + "\n".join(lines) + "\n")
        reports[name] = os.path.join(out_dir, name + ".html")
        run = subprocess.run([program, "-m", ",", source, "-o", os.devnull, "--report", reports[name]],
                             stderr=subprocess.PIPE, text=True)
        if run.returncode not in (0, 1, 2) or not os.path.getsize(reports[name]):
            sys.exit(f"FAIL: {program} over {name}.csv ended with {run.returncode}: {run.stderr}")
        if name == "p-and-s":  # each link's power, to find its label
            powers.update((line.split(";")[0], line.split(";")[3]) for line in lines)

    checks = Checks()
    facts = {}
    with chromium.Chromium(width=WIDTH, height=1000, extra=("--lang=ru", "--hide-scrollbars"),
                           prefix="report-layout-chromium-") as browser:
        for name, path in reports.items():
            browser.driver.get("file://" + path)  # returns once the page has loaded
            browser.driver.save_screenshot(os.path.join(out_dir, name + ".png"))
            facts[name] = browser.driver.execute_script(PAGE_FACTS, powers)
    narrow = {}
    with chromium.Chromium(width=NARROW, height=1000, extra=("--lang=ru", "--hide-scrollbars"),
                           prefix="report-layout-chromium-") as browser:
        for name, path in reports.items():
            browser.driver.get("file://" + path)
            browser.driver.save_screenshot(os.path.join(out_dir, f"{name}-{NARROW}.png"))
            narrow[name] = browser.driver.execute_script(HIT_TEST)

    for name, page in facts.items():
        outside = [c["name"] or "histogram" for c in page["charts"]
                   if c["box"][0] < 0 or c["box"][2] > page["viewport"] + 0.5]
        checks.check(f"{name}: every chart inside the {page['viewport']}-pixel viewport", not outside,
                     "outside: " + ", ".join(outside[:5]))
        hidden = sum(1 for v in page["verdicts"] if v["verdict"][0] < 0 or v["verdict"][2] > page["viewport"] + 0.5)
        overlapped = sum(1 for v in page["verdicts"] if v["verdict"][2] > v["chart"][0] + 0.5)
        checks.check(f"{name}: every verdict inside the viewport, clear of its chart", not hidden and not overlapped,
                     f"{hidden} outside, {overlapped} under a chart")
        latin = sorted(set(re.findall(r"[A-Za-z]+", page["text"])) - ALLOWED_LATIN)
        checks.check(f"{name}: no English on the page", not latin, " ".join(latin[:12]))

    for name, page in narrow.items():
        checks.check(f"{name}: at {page['viewport']} pixels no cell lies under another",
                     not page["covered"], f"{len(page['covered'])} covered: " + "; ".join(page["covered"][:6]))
        checks.check(f"{name}: at {page['viewport']} pixels every cell can be seen", page["seen"] == page["cells"],
                     f"{page['cells'] - page['seen']} of {page['cells']} cells never seen")

    long_text = facts["long-text"]
    checks.check("long-text: a cut text keeps its whole self on hover",
                 LONG_WORD in long_text["cutTitles"] and LONG_WORDS in long_text["cutTitles"],
                 f"{len(long_text['cutTitles'])} cells with a title")

    for chart in facts["p-and-s"]["charts"]:
        name = chart["name"]
        found = chart["p"] is not None and chart["s"] is not None and chart["sLine"] is not None
        checks.check(f"p-and-s: {name}: the P and S labels and the S line are drawn", found)
        if not found:
            continue
        checks.check(f"p-and-s: {name}: the P and S labels do not overlap", not overlap(chart["p"], chart["s"]),
                     f"P {chart['p']}, S {chart['s']}")
        checks.check(f"p-and-s: {name}: the P label keeps off the S line", not overlap(chart["p"], chart["sLine"]),
                     f"P {chart['p']}, line {chart['sLine']}")
        inside = all(chart["box"][0] <= label[0] and label[2] <= chart["box"][2] for label in (chart["p"], chart["s"]))
        checks.check(f"p-and-s: {name}: both labels inside the chart", inside)

    malformed = facts["malformed"]["text"]
    checks.check("malformed: the unread rows named in Russian",
                 "строка 3: полей 2, а в заголовке 8" in malformed and "строка 4: текст после закрывающей кавычки" in malformed)

    many = facts["many"]
    checks.check("many: a histogram of every balance, above the table", many["summaryBeforeTable"])
    checks.check("many: the page says at its top that it shows the worst rows", many["notice"])
    checks.check("many: the table holds the worst 500 rows of 2,100", many["rows"] == 500, f"{many['rows']} rows")
    for name in ("long-text", "p-and-s", "malformed", "wide"):
        checks.check(f"{name}: a short input shown whole, with no summary",
                     not facts[name]["notice"] and not any(c["summary"] for c in facts[name]["charts"]))

    sys.exit(checks.summary(f"screenshots in {out_dir}"))


if __name__ == "__main__":
    main()

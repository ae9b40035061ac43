#!/usr/bin/env python3
"""The batch program over the same links as CSV and as a workbook, side by side.

Generates N links (every input column, a distinct span name each) as a CSV
file with comma decimals and as an .xlsx whose numbers are number cells and
whose names are shared strings (a million distinct names for 10^6 links),
written here with Python's zipfile as a spreadsheet writes it. Runs
tessavo-batch over each in turn, ROUNDS times, alternating, and prints each
run's wall time and peak resident set (GNU time's %M), then the ratios of
the medians: workbook over CSV.

    python3 bench/workbook_speed.py --program build/bench-release/batch/tessavo-batch --links 1000000
"""
import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time
import zipfile

COLUMNS = ["tx_power", "rx_sensitivity", "margin", "trunk_count", "trunk_loss", "fusion_count", "fusion_loss",
           "connector_count", "connector_loss", "mechanical_count", "mechanical_loss", "oadm_count", "oadm_loss",
           "xwdm_count", "xwdm_loss"]


def links(n, seed=1):
    rng = random.Random(seed)
    for i in range(n):
        yield f"span-{i}", [rng.randint(-5, 5), rng.randint(-34, -20), 3, rng.randint(0, 1200) / 10,
                            rng.choice([0.25, 0.35]), rng.randint(0, 40), 0.05, rng.randint(2, 8), 0.5,
                            rng.randint(0, 2), 0.5, rng.randint(0, 2), 1.2, rng.randint(0, 2),
                            rng.choice([2.5, 2.8, 3.2, 3.5])]


def column_letters(i):
    s = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s


def write_csv(path, n):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("span;" + ";".join(COLUMNS) + "\n")
        for name, values in links(n):
            out.write(name + ";" + ";".join(repr(v).replace(".", ",") for v in values) + "\n")


def write_xlsx(path, n):
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    letters = [column_letters(i) for i in range(len(COLUMNS) + 1)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="r1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets>'
                   f'<sheet name="Links" sheetId="1" r:id="s1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="s1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
                   f'<Relationship Id="s2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
        with z.open("xl/sharedStrings.xml", "w", force_zip64=False) as out:
            out.write(f'<sst xmlns="{main}">'.encode())
            for name in ["span"] + COLUMNS:
                out.write(f"<si><t>{name}</t></si>".encode())
            for name, _ in links(n):
                out.write(f"<si><t>{name}</t></si>".encode())
            out.write(b"</sst>")
        with z.open("xl/worksheets/sheet1.xml", "w") as out:
            out.write(f'<worksheet xmlns="{main}"><sheetData><row r="1">'.encode())
            out.write("".join(f'<c r="{letters[i]}1" t="s"><v>{i}</v></c>' for i in range(len(COLUMNS) + 1)).encode())
            out.write(b"</row>")
            base = len(COLUMNS) + 1
            for k, (name, values) in enumerate(links(n)):
                r = k + 2
                cells = [f'<c r="A{r}" t="s"><v>{base + k}</v></c>']
                cells += [f'<c r="{letters[i + 1]}{r}"><v>{v!r}</v></c>' for i, v in enumerate(values)]
                out.write((f'<row r="{r}">' + "".join(cells) + "</row>").encode())
            out.write(b"</sheetData></worksheet>")


def measure(program, path, jobs):
    started = time.monotonic()
    result = subprocess.run(["/usr/bin/time", "-f", "%M", program, "-j", str(jobs), "-m", ",", "-o", os.devnull,
                             path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - started
    if result.returncode not in (0, 1):
        raise SystemExit(f"{path}: exit {result.returncode}: {result.stderr[-500:]}")
    return seconds, int(result.stderr.strip().splitlines()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--links", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        csv_path, xlsx_path = os.path.join(folder, "links.csv"), os.path.join(folder, "links.xlsx")
        write_csv(csv_path, args.links)
        write_xlsx(xlsx_path, args.links)
        print(f"{args.links} links: CSV {os.path.getsize(csv_path) / 2**20:.1f} MiB, "
              f"xlsx {os.path.getsize(xlsx_path) / 2**20:.1f} MiB; -j {args.jobs}")
        times = {"csv": [], "xlsx": []}
        peaks = {"csv": [], "xlsx": []}
        for _ in range(args.rounds):
            for kind, path in (("csv", csv_path), ("xlsx", xlsx_path)):
                seconds, peak = measure(args.program, path, args.jobs)
                times[kind].append(seconds)
                peaks[kind].append(peak)
                print(f"  {kind:4} {seconds:6.2f} s  {peak:7.1f} MiB")
        csv_time, xlsx_time = statistics.median(times["csv"]), statistics.median(times["xlsx"])
        print(f"median: CSV {csv_time:.2f} s, xlsx {xlsx_time:.2f} s, ratio {xlsx_time / csv_time:.2f}; "
              f"peak CSV {max(peaks['csv']):.1f} MiB, xlsx {max(peaks['xlsx']):.1f} MiB")


if __name__ == "__main__":
    main()

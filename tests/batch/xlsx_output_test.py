#!/usr/bin/env python3
"""The workbook output of the real tessavo-batch, read back by other programs.

Each input runs twice with the same options, once to CSV and once to an
output named .xlsx. The workbook is read with openpyxl: the same texts as
the CSV in the same places, number cells where the CSV holds a number (with
the run's decimal mark) and the CSV's digits in them, the verdict in green
or red, errors in red, a bold header frozen above the rows, columns as wide
as their texts. LibreOffice then converts the workbook back to CSV
headless, which it does only for a file it opens: the same texts again.
A sheet's row limit is tried at its edge. Skipped (77) only when
LibreOffice is absent, after everything else has passed.

Usage: xlsx_output_test.py PROGRAM [--emulator CMD]
"""

import argparse
import csv
import io
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from checks import Checks  # noqa: E402

import wine_services  # noqa: E402

import openpyxl  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INPUTS = os.path.join(HERE, "shared", "inputs")
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
GREEN = "FF008000"  # budget/verdict_colour.h
RED = "FFFF0000"
RESULT_NUMBERS = ("trunk_result", "fusion_result", "connector_result", "mechanical_result", "oadm_result",
                  "xwdm_result", "left_or_missing")
SHARED_CASES = ("ordinary_links", "comma_dot", "user_columns", "malformed_rows", "failing_link", "overflow",
                "below_sensitivity", "quoted_fields", "utf16le_unicode_text", "invalid_utf8")

# Texts a spreadsheet keeps apart from numbers, and what the XML cannot hold.
OWN_INPUT = (
    "id;tx_power;rx_sensitivity;trunk_count;note\r\n"
    "0012;-3,5;-20;10;a&b<c>\r\n"
    "-7;5;-20;4,5;\"_x0041_ \x01ctl\"\r\n"
    "7;5;-20;abc;\" blank at the start\"\r\n"
    "1234567890123456;5;-20;1;0,000001\r\n"
)


def unescape(text):
    """A cell's text as a spreadsheet reads it: _xHHHH_ is the character
    HHHH (openpyxl leaves the escapes as they are)."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def run(program, arguments, folder, env):
    result = subprocess.run(program + arguments, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return result.returncode, result.stderr.decode("utf-8", "replace")


def csv_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    header = text.split("\n", 1)[0]
    at = header.index("trunk_result") + len("trunk_result")
    return list(csv.reader(io.StringIO(text, newline=""), delimiter=header[at]))


def raw_values(path):
    """Each number cell's <v> text as written, by its reference."""
    with zipfile.ZipFile(path) as z:
        root = ElementTree.fromstring(z.read("xl/worksheets/sheet1.xml"))
    values = {}
    for row in root.iter(MAIN + "row"):
        column = 0
        for cell in row.iter(MAIN + "c"):
            # A cell without a reference follows the one before it.
            if cell.get("r"):
                letters, number = openpyxl.utils.cell.coordinate_from_string(cell.get("r"))
                if number != int(row.get("r")):
                    values[cell.get("r")] = f"in row {row.get('r')}"
                column = openpyxl.utils.cell.column_index_from_string(letters)
            else:
                column += 1
            v = cell.find(MAIN + "v")
            if v is not None:
                values[openpyxl.utils.get_column_letter(column) + row.get("r")] = v.text
    return values


def sheet_columns(sheet_header, csv_header):
    """Where each of the CSV's columns is in the sheet, whose row also
    gives back the input columns the CSV leaves out: the same names in the
    same order, with others between them."""
    places, j = [], 0
    for column in csv_header:
        while j < len(sheet_header) and sheet_header[j] != column:
            j += 1
        places.append(j)
        j += 1
    return places


def header_texts(sheet):
    return [unescape(c.value) if c.value is not None else "" for c in next(sheet.iter_rows())]


def compare_with_openpyxl(checks, name, xlsx, rows, mark):
    book = openpyxl.load_workbook(xlsx)
    sheet = book.active
    checks.expect(f"{name}: one sheet, results", book.sheetnames, ["results"])
    checks.expect(f"{name}: the header frozen", sheet.freeze_panes, "A2")
    header = rows[0]
    cells = list(sheet.iter_rows())
    checks.expect(f"{name}: as many rows as the CSV", len(cells), len(rows))
    places = sheet_columns(header_texts(sheet), header)
    checks.check(f"{name}: the CSV's columns in the sheet, in order", places and places[-1] < len(cells[0]),
                 f"{header_texts(sheet)} for {header}")
    # An empty name has no cell to be bold.
    checks.check(f"{name}: the header bold", all(c.font.b for c in cells[0] if c.value is not None))
    raw = raw_values(xlsx)
    wrong = []
    colours = []
    for r, (csv_row, sheet_row) in enumerate(zip(rows, cells)):
        by_name = dict(zip(header, csv_row))
        for c, text in enumerate(csv_row):
            cell = sheet_row[places[c]] if places[c] < len(sheet_row) else None
            value = None if cell is None else cell.value
            column = header[c]
            if isinstance(value, (int, float)) and not isinstance(value, bool):
                # A number: its digits are the CSV's, with the full stop.
                written = raw.get(cell.coordinate)
                if written != text.replace(mark, "."):
                    wrong.append(f"{cell.coordinate} number {written!r} for {text!r}")
                if r > 0 and column in RESULT_NUMBERS and float(written) != value:
                    wrong.append(f"{cell.coordinate} reads {value!r}")
            elif (unescape(value) if value is not None else "") != text:
                wrong.append(f"{cell.coordinate} {value!r} for {text!r}")
            elif r > 0 and column in RESULT_NUMBERS and re.fullmatch(r"-?\d+(" + re.escape(mark) + r"\d+)?", text):
                wrong.append(f"{cell.coordinate} {text!r} kept as text")
        if r == 0:
            continue
        verdict = sheet_row[places[header.index("verdict")]]
        if by_name["operable"]:
            colours.append((verdict.coordinate, verdict.font.color.rgb if verdict.font.color else None,
                            GREEN if by_name["operable"] == "yes" else RED))
        if by_name["error"]:
            error = sheet_row[places[header.index("error")]]
            colours.append((error.coordinate, error.font.color.rgb if error.font.color else None, RED))
    checks.check(f"{name}: every cell the CSV's text or number", not wrong, "; ".join(wrong[:6]))
    checks.check(f"{name}: the verdicts and errors in their colours", all(a == b for _, a, b in colours),
                 "; ".join(f"{ref} {a} for {b}" for ref, a, b in colours if a != b))
    narrow = []
    for c, column in enumerate(header):
        longest = max(len(row[c]) if c < len(row) else 0 for row in rows)
        width = sheet.column_dimensions[openpyxl.utils.get_column_letter(places[c] + 1)].width
        if not min(longest + 1, 80) <= width <= 80:
            narrow.append(f"{column}: {width} for {longest} characters")
    checks.check(f"{name}: columns as wide as their texts", not narrow, "; ".join(narrow))


def compare_with_libreoffice(checks, name, soffice, xlsx, rows, mark, folder):
    out = os.path.join(folder, "libreoffice")
    profile = os.path.join(folder, "libreoffice-profile")
    os.makedirs(out, exist_ok=True)
    # Semicolons, quotes, UTF-8: the texts themselves hold commas.
    result = subprocess.run(
        [soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
         "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir", out, xlsx],
        # LibreOffice writes a number cell as its locale shows it: under an
        # English one with a full stop, whatever locale the tests run in.
        env=dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8"),
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    converted = os.path.join(out, os.path.splitext(os.path.basename(xlsx))[0] + ".csv")
    if not checks.check(f"{name}: LibreOffice opens and converts it", result.returncode == 0 and os.path.exists(converted),
                        result.stdout.decode("utf-8", "replace")[-500:]):
        return
    with open(converted, encoding="utf-8", newline="") as f:
        back = list(csv.reader(f, delimiter=";"))
    wrong = []
    places = sheet_columns(back[0] if back else [], rows[0])
    for r, row in enumerate(rows):
        got = back[r] if r < len(back) else []
        for c, text in enumerate(row):
            seen = got[places[c]] if places[c] < len(got) else ""
            # LibreOffice keeps a line break within a cell as LF alone,
            # whatever the file holds (it saves CR LF so too).
            if seen not in (text.replace("\r\n", "\n"), text.replace(mark, ".")):
                wrong.append(f"row {r + 1} column {c + 1}: {seen!r} for {text!r}")
    checks.expect(f"{name}: LibreOffice's rows", len(back), len(rows))
    checks.check(f"{name}: LibreOffice reads the CSV's texts", not wrong, "; ".join(wrong[:6]))


def row_limit(checks, program, folder, env):
    """1,048,575 rows below the header fill a sheet; one more is refused."""
    for rows, fits in ((1048575, True), (1048576, False)):
        source = os.path.join(folder, f"rows-{rows}.csv")
        with open(source, "w", encoding="ascii", newline="") as f:
            f.write("link;tx_power\n")
            f.write("a;1\n" * rows)
        target = os.path.join(folder, f"rows-{rows}.xlsx")
        with open(target, "wb") as f:
            f.write(b"old")
        status, err = run(program, ["-q", "-m", ",", "-j", "0", "-o", os.path.basename(target),
                                    os.path.basename(source)], folder, env)
        if fits:
            checks.expect(f"{rows} rows: status", status, 0)
            with zipfile.ZipFile(target) as z, z.open("xl/worksheets/sheet1.xml") as sheet:
                head = sheet.read(2000).decode("utf-8")
            # Two input columns, then the eleven results: A to M.
            checks.check(f"{rows} rows: the sheet reaches row 1,048,576", '<dimension ref="A1:M1048576"/>' in head, head[:300])
        else:
            checks.expect(f"{rows} rows: status", status, 3)
            checks.check(f"{rows} rows: the message names the limit", "1,048,575 rows" in err, err)
            with open(target, "rb") as f:
                checks.expect(f"{rows} rows: the old file left as it was", f.read(), b"old")
        os.remove(source)
        os.remove(target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--emulator", default="")
    options = parser.parse_args()
    emulator = shlex.split(options.emulator)
    program = emulator + [os.path.abspath(options.program)]
    env = dict(os.environ)
    env.pop("LANG", None)
    env["LC_ALL"] = "C.UTF-8"
    with open(os.path.join(INPUTS, "..", "cases.json"), encoding="utf-8") as f:
        cases = {case["name"]: case for case in json.load(f)["cases"]}
    soffice = shutil.which("soffice")
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tessavo-xlsx-") as folder, wine_services.kept_up(emulator, env):
        inputs = [(name, os.path.join(INPUTS, cases[name]["input"]), cases[name]["args"]) for name in SHARED_CASES]
        own = os.path.join(folder, "own.csv")
        with open(own, "w", encoding="utf-8", newline="") as f:
            f.write(OWN_INPUT)
        inputs.append(("own", own, ["-m", ","]))
        for name, source, arguments in inputs:
            if os.path.dirname(source) != folder:
                shutil.copy(source, os.path.join(folder, os.path.basename(source)))
            base = os.path.basename(source)
            # The CSV to compare with in UTF-8, whatever the input's encoding.
            status_csv, _ = run(program, arguments + ["-q", "--output-encoding", "UTF-8", "-o", f"{name}.out.csv", base],
                                folder, env)
            status_xlsx, err = run(program, arguments + ["-q", "-o", f"{name}.XLSX", base], folder, env)
            checks.expect(f"{name}: the same status as CSV", status_xlsx, status_csv)
            xlsx = os.path.join(folder, f"{name}.XLSX")
            if not checks.check(f"{name}: a zip by its name", zipfile.is_zipfile(xlsx), err):
                continue
            rows = csv_rows(os.path.join(folder, f"{name}.out.csv"))
            mark = arguments[arguments.index("-m") + 1]
            compare_with_openpyxl(checks, name, xlsx, rows, mark)
            if soffice:
                compare_with_libreoffice(checks, name, soffice, xlsx, rows, mark, folder)
        # The input columns come back too, as the input had them: numbers
        # as numbers, a text that is no number as its text.
        own_book = openpyxl.load_workbook(os.path.join(folder, "own.XLSX")).active
        checks.expect("own: the sheet's header is the input's, then the results'", header_texts(own_book)[:6],
                      ["id", "tx_power", "rx_sensitivity", "trunk_count", "note", "trunk_result"])
        checks.expect("own: an input column's number is a number", own_book["B2"].value, -3.5)
        checks.expect("own: an input column's text stays text", own_book["D4"].value, "abc")
        # The option wins over the name.
        status, _ = run(program, ["-q", "-m", ",", "-f", "csv", "-o", "named.xlsx", "own.csv"], folder, env)
        with open(os.path.join(folder, "named.xlsx"), "rb") as f:
            checks.check("-f csv with an output named .xlsx writes CSV", f.read(3) == b"id;")
        row_limit(checks, program, folder, env)
    if checks.failed == 0 and not soffice:
        print(checks.summary())
        from checks import skip
        skip("LibreOffice (soffice) is not installed: the workbooks were not opened by a spreadsheet")
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())

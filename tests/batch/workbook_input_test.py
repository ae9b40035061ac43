#!/usr/bin/env python3
"""The batch program on workbooks as a planner's spreadsheet saves them.

Every workbook here is made by LibreOffice at test time from a sheet the
test describes cell by cell (workbook_files.py), converted in one run to
.xlsx and in another to .ods, and read back to CSV to show that it holds
what was meant. Then:

- each CSV of links in the shared set (tests/batch/shared) that reads as a
  plain table becomes a workbook of number cells and text cells, and the
  program must give the same results, user columns and exit status for the
  .xlsx and the .ods as for the CSV, with its messages naming the sheet and
  the cell or row where the CSV's name the line;
- the cells a CSV cannot hold (formulas, number formats, several sheets,
  merged ranges, error values, booleans, rich text, repeated rows, inline
  strings) each give their stored value.

Usage: workbook_input_test.py PATH_TO_TESSAVO_BATCH [--emulator COMMAND]

Skipped (77) where LibreOffice is not installed.
"""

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
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import wine_services  # noqa: E402
import workbook_files as wb  # noqa: E402
from checks import Checks, skip  # noqa: E402
from workbook_files import Sheet, boolean, error, formula, merged, number, rich, text  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1])
EMULATOR = shlex.split(sys.argv[sys.argv.index("--emulator") + 1]) if "--emulator" in sys.argv else []
SHARED = os.path.join(HERE, "shared")
RESULTS = ["trunk_result", "fusion_result", "connector_result", "mechanical_result", "oadm_result", "xwdm_result",
           "verdict", "operable", "left_or_missing", "warning", "error"]
SHEET = "Линии"  # the sheet of the shared set's workbooks: a name in the planners' language

checks = Checks()


# ---------------------------------------------------------------------------
# The shared set's CSV files as workbooks.

def delimiter_of(first_line, args):
    if "-d" in args:
        return args[args.index("-d") + 1]
    if first_line.startswith("sep="):
        return first_line[4]
    return max(";,\t|", key=first_line.count)


def plain_number(field, mark):
    """The stored digits (full stop) of FIELD when it is a plain number
    under the decimal MARK, as a planner types it into a number cell; None
    for anything that stays text."""
    if not re.fullmatch(r"-?[0-9]+(?:" + re.escape(mark) + r"[0-9]+)?(?:[eE][-+]?[0-9]+)?", field):
        return None
    value = field.replace(mark, ".")
    if float(value) in (float("inf"), float("-inf")):
        return None  # 1E3000: no spreadsheet stores it as a number
    return value


def shared_sheet(case):
    """The workbook sheet of a shared case's CSV, one row for each line (so
    that row N is the CSV's line N), or the reason it is left out."""
    args = case["args"]
    if "-e" in args or "--encoding" in args:
        return None, "an encoding case"
    with open(os.path.join(SHARED, "inputs", case["input"]), "rb") as f:
        data = f.read()
    try:
        content = data.decode("utf-8")
    except UnicodeDecodeError:
        return None, "not UTF-8"
    if content.startswith("\ufeff") or "\0" in content:
        return None, "an encoding case (a byte order mark or NUL bytes)"
    mark = args[args.index("-m") + 1]
    first = content.split("\n", 1)[0].split("\r", 1)[0]
    delimiter = delimiter_of(first, args)
    reader = csv.reader(io.StringIO(content, newline=""), delimiter=delimiter, strict=True)
    rows = []
    width = None
    try:
        for record in reader:
            if reader.line_num != len(rows) + 1:
                return None, "a quoted field spans lines"
            if not rows and record and record[0].startswith("sep="):
                record = []  # the CSV's own directive: a blank row keeps the numbering
            if record and width is None:
                width = len(record)
            elif record and len(record) != width:
                return None, "a malformed CSV (rows of other widths)"
            cells = []
            for field in record:
                stored = plain_number(field, mark) if width is not None and rows else None
                cells.append(None if field == "" else number(stored) if stored is not None else text(field))
            rows.append(cells)
    except csv.Error as problem:
        return None, f"a malformed CSV ({problem})"
    return Sheet(SHEET, rows), None


def same_value(csv_value, workbook_value, mark):
    """Whether a user column's value from the workbook is the CSV's: the same
    text, or the same number where the workbook stored a number ("3,50" in a
    CSV is the number 3.5 in a cell, and reads back as "3,5")."""
    if csv_value == workbook_value:
        return True
    if isinstance(csv_value, str) and isinstance(workbook_value, str):
        a, b = plain_number(csv_value, mark), plain_number(workbook_value, mark)
        return a is not None and b is not None and float(a) == float(b)
    return False


def located(csv_line, csv_name, book_name, header):
    """The pattern of the workbook's message for one line of the CSV's
    standard error: "NAME.csv:N: rest" becomes "NAME.xlsx: Линии!N: rest", or
    with the cell's column letter before N, which a failure in a named input
    column must have."""
    prefix = "tessavo-batch: " + csv_name
    if not csv_line.startswith(prefix):
        return re.escape(csv_line)
    rest = csv_line[len(prefix):]
    where = re.match(r":([0-9]+): ", rest)
    if not where:
        return re.escape("tessavo-batch: " + book_name + rest)
    line, message = where.group(1), rest[where.end():]
    column = re.match(r"the link fails: column ([^:]+):", message)
    letters = "[A-Z]{0,3}"
    if column and column.group(1) in header:
        letters = re.escape(column_letters(header.index(column.group(1))))
    return (re.escape("tessavo-batch: " + book_name + ": " + SHEET + "!") + letters + re.escape(line + ": " + message))


def column_letters(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


# ---------------------------------------------------------------------------
# The cells a CSV cannot hold, each with what must come out.

def head(*names):
    return [text(name) for name in names]


def n(value):
    return number(value)


# The loss columns whose start texts hold a comma, which a full-stop run
# must be given: otherwise every link fails on them.
LOSS_NAMES = ["fusion_loss", "connector_loss", "mechanical_loss", "oadm_loss"]
LOSSES = [n("0.05"), n("0.5"), n("0.5"), n("1.2")]


PLAIN = [head("span", "tx_power", "trunk_count", "note"),
         [text("Узел 1"), n("5"), n("4"), text("a & b <c>")],
         [text("Узел 2"), n("5"), n("8"), None]]
PLAIN_ROWS = [{"span": "Узел 1", "trunk_result": 1, "note": "a & b <c>", "error": None},
              {"span": "Узел 2", "trunk_result": 2, "note": "", "error": None}]

# name: the sheets; runs: (what, arguments, status, expected rows as
# {key: value}, lines on standard error, texts absent from it). Every
# workbook is named links.xlsx or links.ods in the folder it runs in.
SPECIAL = [
    dict(name="formulas", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count", "trunk_loss", "note"),
        [text("A"), n("5"), formula("of:=12.5+3.2", "15.7"), n("0.2"),
         wb.Cell("string", "Узел 7", formula='of:="Узел "&"7"')],
        [text("B"), n("5"), formula("of:=[.C2]*2", "31.4"), n("0.2"), text("x")]])],
         runs=[("the stored results", ["-m", ","], 0,
                [{"span": "A", "trunk_result": 3.14, "note": "Узел 7"}, {"span": "B", "trunk_result": 6.28}], [], [])]),
    dict(name="grouping", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count", "trunk_loss", "length_m", *LOSS_NAMES),
        [text("A"), n("5"), number("24105", shown="24\u00a0105,00", style="grouped"), n("0.25"),
         number("24105", shown="24\u00a0105,00", style="grouped")] + LOSSES])],
         runs=[("a comma", ["-m", ","], 0, [{"trunk_result": 6026.25, "length_m": "24105"}], [], ["U+00A0"]),
               ("a full stop", ["-m", "."], 0, [{"trunk_result": 6026.25, "length_m": "24105"}], [], [])]),
    dict(name="display_rounding", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count", "trunk_loss", "length_km", *LOSS_NAMES),
        [text("A"), n("5"), number("79.664", shown="79,66", style="two_decimals"), n("0.25"),
         number("79.664", shown="79,66", style="two_decimals")] + LOSSES])],
         runs=[("-m ,", ["-m", ","], 0, [{"trunk_result": 19.916, "length_km": "79,664"}], [], []),
               ("-m .", ["-m", "."], 0, [{"trunk_result": 19.916, "length_km": "79.664"}], [], []),
               ("the mark of ru_RU.UTF-8", [], 0, [{"trunk_result": 19.916, "length_km": "79,664"}], [], [])]),
    dict(name="sheets", sheets=[
        Sheet("Справка", [[text("Справка")], [text("Участки — на втором листе")]]),
        Sheet("Участки 2027", [head("span", "tx_power", "trunk_count"),
                               [text("B1"), n("5"), n("4")], [text("B2"), n("5"), text("4x")]]),
        Sheet("1", [head("span", "tx_power"), [text("C1"), n("7")]])],
         runs=[("the first sheet without --sheet", ["-m", ","], 2, None,
                ["tessavo-batch: links.{ext}: Справка!1: the header names no input column"], []),
               ("--sheet by name", ["-m", ",", "--sheet", "Участки 2027"], 1,
                [{"span": "B1", "trunk_result": 1}, {"span": "B2", "trunk_result": None}],
                ["tessavo-batch: links.{ext}: 'Участки 2027'!C3: the link fails: column trunk_count: \"4x\" is no "
                 "number"], []),
               ("--sheet by number", ["-m", ",", "--sheet", "2"], 1, [{"span": "B1"}, {"span": "B2"}], [], []),
               ("--sheet 1 names the sheet called 1, not the first", ["-m", ",", "--sheet", "1"], 0,
                [{"span": "C1", "left_or_missing": 4}], [], []),
               ("a sheet number the workbook lacks", ["-m", ",", "--sheet", "4"], 3, None,
                ["Справка", "Участки 2027"], []),
               ("a sheet name the workbook lacks", ["-m", ",", "--sheet", "Нет"], 3, None,
                ["Справка", "Участки 2027"], [])]),
    dict(name="merged", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count", "trunk_loss", "note", "note2"),
        [merged(text("Л-01"), rows=2), merged(n("5"), rows=2), n("10"), n("0.25"), merged(text("общий"), columns=2),
         None],
        [None, None, n("20"), n("0.25"), text("a"), text("b")]])],
         runs=[("each cell takes the top-left value", ["-m", ","], 0,
                [{"span": "Л-01", "trunk_result": 2.5, "note": "общий", "note2": "общий", "operable": False},
                 {"span": "Л-01", "trunk_result": 5, "note": "a", "note2": "b", "left_or_missing": 3,
                  "error": None}], [], [])]),
    dict(name="error_cells", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count", "trunk_loss", "note"),
        [text("A"), n("5"), n("4"), n("0.25"), error("of:=1/0", "#DIV/0!")],
        [text("B"), n("5"), error("of:=1/0", "#DIV/0!"), n("0.25"), text("x")],
        [text("C"), n("5"), n("2"), n("0.25"), None]])],
         runs=[("an input column's error fails its row; a user column's passes", ["-m", ","], (1, 2),
                [{"span": "A", "trunk_result": 1, "note": "#DIV/0!", "error": None},
                 {"span": "B", "verdict": None, "error": lambda value: bool(value)},
                 {"span": "C", "trunk_result": 0.5, "error": None}],
                [re.compile(r"tessavo-batch: links\.{ext}: Линии!C?3: .*C3.*#DIV/0!")], ["Линии!E2", "Линии!2"])]),
    dict(name="booleans", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "checked", "done"), [text("A"), n("5"), boolean(True), boolean(False)]])],
         runs=[("as the spreadsheet shows them", ["-m", ","], 0, [{"checked": "TRUE", "done": "FALSE"}], [], [])]),
    dict(name="rich_text", sheets=[Sheet(SHEET, [
        [text("span"), rich("tx_", ("power", "bold")), text("trunk_count")],
        [rich("Узел ", ("7", "bold"), " — ", ("АТС-2", "italic")), n("5"), n("4")]])],
         runs=[("runs joined, in a header name too", ["-m", ","], 0,
                [{"span": "Узел 7 — АТС-2", "trunk_result": 1}], [], ["tx_power (0)", "passed through"])]),
    # Rows 5 and 6 are blank: LibreOffice writes them as one repeated row,
    # which must still count two for the rows after them.
    dict(name="repeated", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "fusion_count", "fusion_loss", "connector_count", "connector_loss")] +
        [[text("L"), n("5"), n("0"), n("0"), n("0"), n("0")] for _ in range(3)] +
        [[], [], [text("M"), n("5"), text("2x"), n("0.05"), n("0"), n("0")],
         [text("N"), n("5"), n("2"), n("0.05"), n("0"), n("0")]])],
         runs=[("repeated rows and columns", ["-m", ","], 1,
                [{"span": "L", "fusion_result": 0, "connector_result": 0, "error": None}] * 3 +
                [{"span": "M", "verdict": None}, {"span": "N", "fusion_result": 0.1, "error": None}],
                ["tessavo-batch: links.{ext}: Линии!C7: the link fails: column fusion_count: \"2x\""], [])]),
    dict(name="right_of_header", sheets=[Sheet(SHEET, [
        head("span", "tx_power", "trunk_count"),
        [text("A"), n("5"), n("4"), None, None, wb.Cell("empty", None, style="grouped")],
        [text("B"), n("5"), n("4"), None, text("lost")]])],
         runs=[("an empty formatted cell is ignored, a value is not", ["-m", ","], 2,
                [{"span": "A", "trunk_result": 1, "error": None}, {"span": "B", "verdict": None}], ["E3"],
                ["F2"])]),
    dict(name="plain", sheets=[Sheet(SHEET, PLAIN)],
         runs=[("strings", ["-m", ","], 0, PLAIN_ROWS, [], [])]),
]


def inline_strings(source, target):
    """A copy of LibreOffice's .xlsx SOURCE whose shared-string cells hold
    their text inline (t="inlineStr"), as other programs write them."""
    with zipfile.ZipFile(source) as archive:
        parts = {info.filename: archive.read(info) for info in archive.infolist()}
    strings = re.findall(rb"<si>(.*?)</si>", parts["xl/sharedStrings.xml"], re.S)
    for name in [p for p in parts if p.startswith("xl/worksheets/sheet")]:
        parts[name] = re.sub(rb'<c ([^>]*?)t="s"([^>]*)><v>([0-9]+)</v></c>',
                             lambda m: b"<c " + m.group(1) + b't="inlineStr"' + m.group(2) + b"><is>" +
                             strings[int(m.group(3))] + b"</is></c>", parts[name])
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in parts.items():
            archive.writestr(name, content)
    return parts


def repeated_rows(source, target):
    """A copy of LibreOffice's .ods SOURCE whose runs of equal rows are one
    row with table:number-rows-repeated, as ODF allows for rows of values
    too (LibreOffice itself does so for blank rows only)."""
    with zipfile.ZipFile(source) as archive:
        parts = [(info, archive.read(info)) for info in archive.infolist()]

    def collapse(match):
        row = match.group(1)
        count = len(match.group(0)) // len(row)
        return row.replace(b"<table:table-row", b'<table:table-row table:number-rows-repeated="%d"' % count, 1)

    with zipfile.ZipFile(target, "w") as archive:
        for info, content in parts:
            if info.filename == "content.xml":
                content = re.sub(rb"(<table:table-row [^>]*>(?:(?!</table:table-row>).)*office:value-type"
                                 rb"(?:(?!</table:table-row>).)*</table:table-row>)\1+", collapse, content, flags=re.S)
            # The mimetype stays first and stored, as ODF wants it.
            archive.writestr(info, content, zipfile.ZIP_STORED if info.filename == "mimetype" else
                             zipfile.ZIP_DEFLATED)
    return dict((info.filename, content) for info, content in parts)


# ---------------------------------------------------------------------------
# Running the program.

def run(folder, args, stdin_path=None, pipe=False, env_extra=None):
    """Runs the program in FOLDER; returns (status, standard output, standard
    error, files that appeared)."""
    before = set(os.listdir(folder))
    env = dict(os.environ, LC_ALL="ru_RU.UTF-8")
    env.pop("LC_NUMERIC", None)
    env.pop("LANG", None)
    env.update(env_extra or {})
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    feeder = None
    if pipe:
        # Through a pipe, as `cat links.xlsx | tessavo-batch -` gives it.
        feeder = subprocess.Popen(["cat"], stdin=stdin, stdout=subprocess.PIPE)
        stdin.close()
        stdin = feeder.stdout
    try:
        result = subprocess.run(EMULATOR + [PROGRAM] + args, cwd=folder, env=env, stdin=stdin,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    except subprocess.TimeoutExpired as stopped:
        # A crash under Wine waits in its debugger: the case fails, the rest run.
        result = subprocess.CompletedProcess(args, "none: still running after five minutes", b"",
                                             stopped.stderr or b"")
    finally:
        if stdin is not subprocess.DEVNULL:
            stdin.close()
        if feeder:
            feeder.wait()
    appeared = sorted(set(os.listdir(folder)) - before)
    return (result.returncode, result.stdout.decode("utf-8", errors="replace"),
            result.stderr.decode("utf-8", errors="replace"), appeared)


def json_rows(out):
    return [dict(row) for row in json.loads(out, object_pairs_hook=lambda pairs: pairs)] if out.strip() else []


def fresh_folder(root, files):
    folder = tempfile.mkdtemp(dir=root)
    for name, source in files.items():
        shutil.copyfile(source, os.path.join(folder, name))
    return folder


def rows_match(rows, expected):
    """Problems of the output ROWS against the EXPECTED {key: value} per row
    (a value may be a predicate)."""
    if len(rows) != len(expected):
        return [f"{len(rows)} rows, expected {len(expected)}: {rows!r}"]
    problems = []
    for i, (row, want) in enumerate(zip(rows, expected)):
        for key, value in want.items():
            got = row.get(key, "(no such column)")
            # True is no 1: a boolean must be one where one is meant.
            good = value(got) if callable(value) else got == value and (type(got) is bool) == (type(value) is bool)
            if not good:
                problems.append(f"row {i + 1} {key}: {got!r}, expected {value!r}")
    return problems


# ---------------------------------------------------------------------------

def make_workbooks(root, office, books):
    """Writes BOOKS ({name: [Sheet]}) as .fods, converts them to .xlsx and
    .ods in one LibreOffice run each, and checks their stored values (and
    the shown text of each formatted number) by reading them back to CSV.
    Returns {name: {"xlsx": path, "ods": path}}."""
    fods_dir = os.path.join(root, "fods")
    os.makedirs(fods_dir)
    sources = []
    for name, sheets in books.items():
        path = os.path.join(fods_dir, name + ".fods")
        with open(path, "w", encoding="utf-8") as f:
            f.write(wb.fods(sheets))
        sources.append(path)
    made = {name: {} for name in books}
    for extension in ("xlsx", "ods"):
        for name, path in zip(books, office.make(sources, extension, os.path.join(root, extension))):
            made[name][extension] = path
    # Read back under names of their own, so that both kinds go in one run.
    back = os.path.join(root, "back")
    os.makedirs(back)
    copies = {}
    for name in books:
        for extension, path in made[name].items():
            copy = os.path.join(back, f"{name}__{extension}.{extension}")
            shutil.copyfile(path, copy)
            copies[copy] = (name, extension)
    stored = office.read_back(list(copies), os.path.join(back, "stored"), shown=False)
    shown = office.read_back(list(copies), os.path.join(back, "shown"), shown=True)
    for copy, (name, extension) in copies.items():
        for sheet in books[name]:
            got = stored[copy].get(sheet.name)
            checks.check(f"LibreOffice stored what was meant: {name}.{extension} sheet {sheet.name}",
                         got is not None and wb.same_grid(sheet.stored_grid(), got),
                         f"read back {got!r}, meant {sheet.stored_grid()!r}")
            for r, row in enumerate(sheet.rows):
                for c, cell in enumerate(row):
                    if cell is None or not cell.style or cell.kind != "float":
                        continue
                    seen = shown[copy].get(sheet.name, [])
                    seen = seen[r][c][0] if r < len(seen) and c < len(seen[r]) else None
                    checks.expect(f"LibreOffice shows {name}.{extension} {sheet.name}!"
                                  f"{column_letters(c)}{r + 1} formatted", seen, cell.shown)
    return made


def check_fixtures(made):
    """The files do hold the structures their cases are about: otherwise a
    case would pass without trying anything."""
    def part(path, name):
        with zipfile.ZipFile(path) as archive:
            return archive.read(name).decode("utf-8")

    content = part(made["repeated"]["ods"], "content.xml")
    checks.check("the .ods repeats a blank row", re.search(
        r'<table:table-row[^>]*table:number-rows-repeated="2"[^>]*><table:table-cell[^>]*/></table:table-row>',
        content), "no number-rows-repeated=\"2\" on a blank row")
    checks.check("the .ods copy repeats a row of values", re.search(
        r'<table:table-row[^>]*table:number-rows-repeated="3"[^>]*>\s*<table:table-cell[^>]*office:value-type',
        part(made["repeated_rows"]["ods"], "content.xml")), "no number-rows-repeated=\"3\" on a row with values")
    checks.check("the .ods repeats a cell of a value",
                 re.search(r'<table:table-cell[^>]*number-columns-repeated="[0-9]+"[^>]*office:value-type|'
                           r'<table:table-cell[^>]*office:value-type[^>]*number-columns-repeated', content),
                 "no number-columns-repeated on a cell with a value")
    checks.check("the .xlsx merges ranges", all(ref in part(made["merged"]["xlsx"], "xl/worksheets/sheet1.xml")
                                                for ref in ('ref="A2:A3"', 'ref="B2:B3"', 'ref="E2:F2"')))
    checks.check("the .ods merges ranges", "number-rows-spanned" in part(made["merged"]["ods"], "content.xml"))
    strings = part(made["rich_text"]["xlsx"], "xl/sharedStrings.xml")
    checks.check("the .xlsx holds rich-text runs", strings.count("<r>") >= 4, strings[:400])
    checks.check("the .xlsx stores error and boolean cells by type",
                 't="e"' in part(made["error_cells"]["xlsx"], "xl/worksheets/sheet1.xml")
                 and 't="b"' in part(made["booleans"]["xlsx"], "xl/worksheets/sheet1.xml"))
    checks.check("the .xlsx keeps the formatted empty cell right of the header",
                 re.search(r'<c r="F2"[^>]*/>', part(made["right_of_header"]["xlsx"], "xl/worksheets/sheet1.xml")))
    checks.check("the .xlsx stores formula results", "<f" in part(made["formulas"]["xlsx"],
                                                                 "xl/worksheets/sheet1.xml"))


def play_shared(root, made, cases):
    """Each shared case's CSV against its two workbooks."""
    for case, sheet in cases:
        base = case["name"]
        files = {case["input"]: os.path.join(SHARED, "inputs", case["input"]),
                 base + ".xlsx": made["shared_" + base]["xlsx"], base + ".ods": made["shared_" + base]["ods"]}
        folder = fresh_folder(root, files)
        header = [cell.value if cell else "" for cell in next((row for row in sheet.rows if row), [])]
        mark = case["args"][case["args"].index("-m") + 1]
        results = {}
        # With more than one job an .xlsx sheet inflates on a thread of its
        # own while its XML is read: the same results must come that way.
        runs = [(name, []) for name in files] + [(base + ".xlsx", ["-j", "4"])]
        for name, jobs in runs:
            status, _, err, appeared = run(folder, case["args"] + jobs + ["-f", "json", "-o", name + ".json", name])
            output = os.path.join(folder, name + ".json")
            rows = None
            if os.path.exists(output):
                with open(output, encoding="utf-8") as f:
                    rows = json_rows(f.read())
                os.remove(output)
            results[name, tuple(jobs)] = (status, rows, err, [a for a in appeared if a != name + ".json"])
        status, rows, err, _ = results[case["input"], ()]
        for name, jobs in runs:
            if name == case["input"]:
                continue
            what = f"shared {base}: {' '.join(jobs + [name])}"
            got_status, got_rows, got_err, left = results[name, tuple(jobs)]
            checks.expect(f"{what}: exit status as the CSV's", got_status, status)
            checks.expect(f"{what}: no file left behind", left, [])
            if rows is None or got_rows is None:
                checks.check(f"{what}: an output file as the CSV's", (rows is None) == (got_rows is None),
                             f"CSV's output {rows is not None}, workbook's {got_rows is not None}")
                continue
            differences = []
            if len(rows) != len(got_rows):
                differences.append(f"{len(got_rows)} rows, the CSV gives {len(rows)}")
            for i, (want, got) in enumerate(zip(rows, got_rows)):
                if list(want) != list(got):
                    differences.append(f"row {i + 1}: columns {list(got)}, the CSV gives {list(want)}")
                    continue
                for key, value in want.items():
                    if key in RESULTS and got[key] != value or key not in RESULTS and not same_value(
                            value, got[key], mark):
                        differences.append(f"row {i + 1} {key}: {got[key]!r}, the CSV gives {value!r}")
            checks.check(f"{what}: the results and user columns of the CSV", not differences,
                         "; ".join(differences[:6]))
            want_lines = [line for line in err.splitlines()]
            got_lines = got_err.splitlines()
            unmatched = [line for line, got in zip(want_lines, got_lines + [""] * len(want_lines))
                         if not re.fullmatch(located(line, case["input"], name, header), got)]
            checks.check(f"{what}: the CSV's messages, at the sheet's rows and cells",
                         not unmatched and len(got_lines) == len(want_lines),
                         f"CSV's {unmatched[:3]!r} unmatched; the workbook's were:\n" + got_err)
        shutil.rmtree(folder)


# The copies of LibreOffice's files that other programs' ways of writing
# make, by the case whose runs they must pass: (extension, made's key).
DERIVED = {"plain": [("xlsx", "plain_inline")], "repeated": [("ods", "repeated_rows")]}


def play_special(root, made):
    for case in SPECIAL:
        books = [(extension, case["name"]) for extension in ("xlsx", "ods")] + DERIVED.get(case["name"], [])
        for extension, key in books:
            book = f"links.{extension}"
            folder = fresh_folder(root, {book: made[key][extension]})
            for what, args, status, rows, err, absent in case["runs"]:
                name = f"{case['name']}: {what} ({key}.{extension})"
                got_status, out, got_err, appeared = run(folder, args + ["-f", "json", book])
                statuses = status if isinstance(status, tuple) else (status,)
                checks.check(f"{name}: exit status", got_status in statuses,
                             f"got {got_status}, expected {status}; standard error:\n{got_err}")
                checks.expect(f"{name}: no file written", appeared, [])
                if rows is None:
                    checks.expect(f"{name}: no rows", out, "")
                else:
                    try:
                        problems = rows_match(json_rows(out), rows)
                    except ValueError as problem:
                        problems = [f"the output is no JSON ({problem}): {out[:300]!r}"]
                    checks.check(f"{name}: the rows", not problems, "; ".join(problems))
                for line in err:
                    if isinstance(line, str):
                        line = line.format(ext=extension)
                        found = line in got_err
                    else:  # a pattern
                        line = line.pattern.replace("{ext}", extension)
                        found = re.search(line, got_err)
                    checks.check(f"{name}: standard error holds {line!r}", found, got_err)
                for line in absent:
                    checks.check(f"{name}: standard error lacks {line!r}", line not in got_err, got_err)
            shutil.rmtree(folder)


def play_content(root, made):
    """A workbook is known by its content, not its name, from a file, from
    standard input or through a pipe; --sheet is refused on CSV."""
    plain = made["plain"]
    for extension in ("xlsx", "ods"):
        cases = [("named .csv", {"links.csv": plain[extension]}, ["links.csv"], None, False),
                 ("from standard input", {"in": plain[extension]}, ["-"], "in", False),
                 ("through a pipe", {"in": plain[extension]}, ["-"], "in", True)]
        for what, files, args, stdin, pipe in cases:
            folder = fresh_folder(root, files)
            status, out, err, appeared = run(folder, ["-m", ",", "-f", "json"] + args,
                                             stdin_path=os.path.join(folder, stdin) if stdin else None, pipe=pipe)
            name = f"a .{extension} workbook {what}"
            checks.check(f"{name}: read as a workbook", status == 0 and not rows_match(json_rows(out), PLAIN_ROWS),
                         f"status {status}, output {out[:300]!r}, standard error:\n{err}")
            shutil.rmtree(folder)
    folder = tempfile.mkdtemp(dir=root)
    with open(os.path.join(folder, "links.xlsx"), "wb") as f:
        f.write("span;tx_power\nУзел 1;5\n".encode())
    status, out, err, _ = run(folder, ["-m", ",", "-f", "json", "links.xlsx"])
    checks.check("a CSV named .xlsx is read as CSV", status == 0 and not rows_match(
        json_rows(out), [{"span": "Узел 1", "left_or_missing": 2}]), f"status {status}, standard error:\n{err}")
    status, out, err, appeared = run(folder, ["-m", ",", "--sheet", "2", "-o", "out.csv", "links.xlsx"])
    checks.check("--sheet on CSV text is refused, nothing written", status == 3 and appeared == [],
                 f"status {status}, files {appeared}, standard error:\n{err}")
    shutil.rmtree(folder)


def main():
    if not wb.soffice():
        skip("LibreOffice (soffice) is not installed; it makes the workbooks under test")
    with open(os.path.join(SHARED, "cases.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    shared = []
    for case in manifest["cases"]:
        sheet, reason = shared_sheet(case)
        if sheet is None:
            print(f"SKIP: shared {case['name']} as a workbook ({reason})")
        else:
            shared.append((case, sheet))
    books = {"shared_" + case["name"]: [sheet] for case, sheet in shared}
    books.update({case["name"]: case["sheets"] for case in SPECIAL})
    with tempfile.TemporaryDirectory() as root:
        office = wb.LibreOffice(root)
        made = make_workbooks(root, office, books)
        made["plain_inline"] = {"xlsx": os.path.join(root, "plain_inline.xlsx")}
        parts = inline_strings(made["plain"]["xlsx"], made["plain_inline"]["xlsx"])
        checks.check("the inline-string copy holds inline strings",
                     b't="inlineStr"' in parts["xl/worksheets/sheet1.xml"]
                     and b't="s"' not in parts["xl/worksheets/sheet1.xml"])
        made["repeated_rows"] = {"ods": os.path.join(root, "repeated_rows.ods")}
        repeated_rows(made["repeated"]["ods"], made["repeated_rows"]["ods"])
        check_fixtures(made)
        with wine_services.kept_up(EMULATOR):
            play_shared(root, made, shared)
            play_special(root, made)
            play_content(root, made)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())

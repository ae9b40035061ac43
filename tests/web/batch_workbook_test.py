#!/usr/bin/env python3
"""web.batch_workbook: the batch's page (many.html) given workbooks, in the
browser engine that TESSAVO_BROWSER names (Chromium by default).

    /usr/bin/python3 batch_workbook_test.py SITE_DIR SHARED_DIR [NATIVE_PROGRAM]

The workbooks are made by LibreOffice at test time (tests/batch/
workbook_files.py), .xlsx and .ods, whose parts it deflates: the page must
inflate them itself. One is the shared set's ordinary_links.csv as a sheet
of number and text cells; the other a sheet with a link that fails, a
spreadsheet error in an input column and a value right of the header, so
that messages name sheets and cells. Each is chosen through the file input
(the .xlsx) or dropped on the page (the .ods), and the page's downloads
must be the native program's bytes on the same file, its messages the
native program's, shown in Russian.

NATIVE_PROGRAM is the native tessavo-batch (the gcc build's); where it is
missing, the shared set's expected CSV and JSON of ordinary_links stand
for it, and the other sheet's messages are checked by their shape.

With the box "Также результаты книгой (.xlsx)" ticked (the .xlsx chosen,
and the shared set's ordinary_links.csv) the page offers the results as a
workbook too, whose cells (values and types, read by openpyxl) are the
native program's workbook's on the same file; its zip differs, since the
browser's entries are stored. Without the box no workbook is offered.

Hostile workbooks (a LibreOffice .xlsx cut short; its sheet declaring fewer
bytes than it inflates to; a sheet whose deflate stream is damaged; one
whose CRC is wrong) are refused with the native program's message, shown
in Russian, and no download.

Skipped (77) where the browser, selenium or LibreOffice is missing.
"""

import io
import zipfile
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "batch"))
import web_session  # noqa: E402
import workbook_files as wb  # noqa: E402
from workbook_files import Sheet, error, number, text  # noqa: E402

SHEET = "Линии"
SHEET_PART = "xl/worksheets/sheet1.xml"


def sheet_of_csv(path):
    """The sheet of a CSV file of links (semicolons, decimal commas): a
    field that reads as a number is a number cell, any other a text cell."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            cells = []
            for field in line.split(";"):
                try:
                    float(field.replace(",", "."))
                    cells.append(number(field.replace(",", ".")))
                except ValueError:
                    cells.append(text(field) if field else None)
            rows.append(cells)
    return Sheet(SHEET, rows)


def faults_sheet():
    """A link that fails (a text in trunk_count), a spreadsheet error in an
    input column, a value right of the header, and good links around them."""
    head = [text(name) for name in ("span", "tx_power", "rx_sensitivity", "trunk_count", "trunk_loss")]
    return Sheet(SHEET, [
        head,
        [text("Узел 1 — Узел 2"), number("3"), number("-28"), number("42.7"), number("0.22")],
        [text("Узел 2 — Узел 3"), number("3"), number("-28"), text("4x"), number("0.22")],
        [text("Узел 3 — Узел 4"), number("3"), number("-28"), error("of:=1/0", "#DIV/0!"), number("0.22")],
        [text("Узел 4 — Узел 5"), number("-2.5"), number("-24"), number("18.35"), number("0.25"), None,
         text("лишнее")],
        [text("Узел 5 — Узел 6"), number("0"), number("-18"), number("61.2"), number("0.22")],
    ])


# ---------------------------------------------------------------------------
# A zip's entries, and the archive built again with what a case changes.

def entries(archive):
    """The entries of ARCHIVE in directory order: (name, method, crc, size,
    compressed bytes), read from its central directory."""
    end = archive.rindex(b"PK\x05\x06")
    count, _, offset = struct.unpack_from("<HII", archive, end + 10)
    found = []
    for _ in range(count):
        (_, _, _, _, method, _, _, crc, csize, size, name_len, extra_len, comment_len, _, _, _,
         local) = struct.unpack_from("<IHHHHHHIIIHHHHHII", archive, offset)
        name = archive[offset + 46:offset + 46 + name_len].decode("utf-8")
        offset += 46 + name_len + extra_len + comment_len
        local_name, local_extra = struct.unpack_from("<HH", archive, local + 26)
        start = local + 30 + local_name + local_extra
        found.append([name, method, crc, size, archive[start:start + csize]])
    return found


def build(found):
    out = bytearray()
    directory = bytearray()
    for name, method, crc, size, data in found:
        encoded = name.encode("utf-8")
        fields = (20, 0x800, method, 0, 0x21, crc & 0xFFFFFFFF, len(data), size)
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields, len(encoded), 0) + encoded + data
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, *fields, len(encoded), 0, 0, 0, 0, 0,
                                 offset) + encoded
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(found), len(found), len(directory), len(out), 0)
    return bytes(out + directory + end)


def changed(archive, part, change):
    found = entries(archive)
    for entry in found:
        if entry[0] == part:
            change(entry)
    return build(found)


def hostile(good):
    """(what, file name, bytes) of each hostile workbook made from GOOD."""
    def short_size(entry):
        entry[3] -= 10

    def damaged(entry):
        # A block type of 3, which deflate does not have.
        entry[4] = b"\x07" + entry[4][1:]

    def wrong_crc(entry):
        entry[2] ^= 1

    def raw_deflated(entry):
        assert entry[1] == 8, "LibreOffice stored its sheet: the page would inflate nothing"

    changed(good, SHEET_PART, raw_deflated)
    return [
        ("cut at its half", "cut.xlsx", good[:len(good) // 2]),
        ("a sheet that inflates past its declared size", "past.xlsx", changed(good, SHEET_PART, short_size)),
        ("a sheet whose deflate stream is damaged", "damaged.xlsx", changed(good, SHEET_PART, damaged)),
        ("a sheet whose CRC is wrong", "crc.xlsx", changed(good, SHEET_PART, wrong_crc)),
    ]


# The Russian each hostile case's message must show, by a piece of it.
HOSTILE_RUSSIAN = {
    "cut.xlsx": "cut.xlsx: книга обрезана или это не архив zip: ",
    "past.xlsx": "past.xlsx: часть книги xl/worksheets/sheet1.xml распаковалась бы больше чем в ",
    "damaged.xlsx": "damaged.xlsx: часть книги xl/worksheets/sheet1.xml повреждена: её данные — не поток deflate",
    "crc.xlsx": "crc.xlsx: часть книги xl/worksheets/sheet1.xml не проходит проверку CRC: она повреждена",
}


# ---------------------------------------------------------------------------

class Native:
    """The native program's outputs on a file, or None without it."""

    def __init__(self, program, folder):
        self.program = os.path.abspath(program) if program and os.access(program, os.X_OK) else None
        self.folder = folder

    def run(self, path):
        if not self.program:
            return None
        name = os.path.basename(path)
        out = os.path.join(self.folder, "native")
        os.makedirs(out, exist_ok=True)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env.pop("LANG", None)
        result = subprocess.run([self.program, "-m", ",", name, "-o", os.path.join(out, "r.csv"),
                                 "-r", os.path.join(out, "r.html")], cwd=os.path.dirname(path), env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        json_run = subprocess.run([self.program, "-m", ",", "-f", "json", name], cwd=os.path.dirname(path), env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        subprocess.run([self.program, "-m", ",", name, "-o", os.path.join(out, "r.xlsx")], cwd=os.path.dirname(path),
                       env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        read = lambda p: open(p, "rb").read() if os.path.exists(p) else None  # noqa: E731
        outputs = {"status": result.returncode,
                   "messages": [line.removeprefix("tessavo-batch: ")
                                for line in result.stderr.decode("utf-8").splitlines()],
                   "csv": read(os.path.join(out, "r.csv")), "json": json_run.stdout if json_run.returncode < 3 else None,
                   "xlsx": read(os.path.join(out, "r.xlsx"))}
        for leftover in ("r.csv", "r.html", "r.xlsx"):
            if os.path.exists(os.path.join(out, leftover)):
                os.remove(os.path.join(out, leftover))
        return outputs


def workbook_cells(content):
    """Each sheet's cells of the workbook CONTENT as openpyxl reads them:
    {title: rows of (value, type)}; the type is openpyxl's (n a number, s a
    text), so a number written as a text cell shows."""
    import openpyxl

    book = openpyxl.load_workbook(io.BytesIO(content))
    return {sheet.title: [[(cell.value, cell.data_type) for cell in row] for row in sheet.iter_rows()]
            for sheet in book.worksheets}


def check_xlsx(driver, path, offered, expected, got_csv):
    """The workbook the page offers for PATH: the native program's cells
    where it is here, else as many rows as the page's CSV."""
    stem = os.path.splitext(os.path.basename(path))[0]
    name = f"{stem}-results.xlsx"
    assert name in offered, f"{path}: the box is ticked, yet no download {name} among {sorted(offered)}"
    got = batch_session.blob_bytes(driver, offered[name])
    # Deflated by the browser after the run, every part, each CRC right.
    with zipfile.ZipFile(io.BytesIO(got)) as z:
        methods = {info.filename: info.compress_type for info in z.infolist()}
        assert all(m == zipfile.ZIP_DEFLATED for m in methods.values()), f"{path}: parts not deflated: {methods}"
        assert z.testzip() is None, f"{path}: a part of the workbook fails its CRC"
    cells = workbook_cells(got)
    if expected:
        assert expected["xlsx"], f"{path}: the native program wrote no workbook"
        want = workbook_cells(expected["xlsx"])
        assert cells == want, f"{path}: the workbook's cells differ from the native program's:\n{cells}\n---\n{want}"
    else:
        rows = cells["results"]
        assert len(rows) == len(got_csv.decode("utf-8").splitlines()), f"{path}: {len(rows)} rows in the workbook"
        assert rows[0][-1] == ("error", "s"), f"{path}: the header ends with {rows[0][-1]}"
    # The file's type, for the browser that saves or opens it.
    kind = driver.execute_script(
        "return [...document.querySelectorAll('#downloads a')].find((a) => a.download === arguments[0]).href",
        name)
    mime = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        fetch(arguments[0]).then((r) => r.blob()).then((b) => done(b.type), (e) => done('error: ' + e));""", kind)
    assert mime == "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", f"{path}: type {mime}"


def drop(driver, path):
    """Drops the file at PATH on the page, as from a file manager."""
    with open(path, "rb") as f:
        content = f.read()
    driver.execute_script("""
        const bytes = new Uint8Array(arguments[0]);
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], arguments[1]));
        const zone = document.getElementById('drop');
        for (const type of ['dragover', 'drop'])
          zone.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
    """, list(content), os.path.basename(path))


def run_page(driver, path, how, xlsx=False):
    if how == "drop":
        drop(driver, path)
        batch_session.choose_options(driver, {"mark": ",", "xlsx": xlsx})
    else:
        batch_session.choose(driver, path, {"mark": ",", "xlsx": xlsx})
    batch_session.start(driver)
    batch_session.wait_state(driver, "done")
    return batch_session.downloads(driver)


def check_workbook(driver, path, how, native, expected_csv=None, expected_json=None, xlsx=False):
    """The page's downloads and messages on PATH against the native
    program's (or the shared set's expected bytes); with XLSX the box of
    the workbook download ticked, without it no workbook offered."""
    stem = os.path.splitext(os.path.basename(path))[0]
    offered = run_page(driver, path, how, xlsx)
    for name in (f"{stem}-results.csv", f"{stem}-results.json", f"{stem}-report.html"):
        assert name in offered, f"{path}: no download {name} among {sorted(offered)}"
    got_csv = batch_session.blob_bytes(driver, offered[f"{stem}-results.csv"])
    got_json = batch_session.blob_bytes(driver, offered[f"{stem}-results.json"])
    expected = native.run(path)
    if xlsx:
        check_xlsx(driver, path, offered, expected, got_csv)
    else:
        assert f"{stem}-results.xlsx" not in offered, f"{path}: a workbook offered with the box clear: {sorted(offered)}"
    if expected:
        assert got_csv == expected["csv"], f"{path}: the CSV differs from the native program's:\n" \
            f"{got_csv.decode()}\n---\n{expected['csv'].decode()}"
        assert json.loads(got_json) == json.loads(expected["json"]), f"{path}: the JSON cells differ"
        assert got_json == expected["json"], f"{path}: the JSON bytes differ from the native program's"
        assert batch_session.messages(driver) == expected["messages"], \
            f"{path}: messages {batch_session.messages(driver)} where the native program says {expected['messages']}"
    else:
        if expected_csv is not None:
            assert got_csv == expected_csv, f"{path}: the CSV differs from the shared set's expected bytes"
            assert got_json == expected_json, f"{path}: the JSON differs from the shared set's expected bytes"
    # Every message in Russian, its place kept.
    for original, shown in zip(batch_session.messages(driver), batch_session.shown_messages(driver)):
        assert shown != original, f"{path}: {original!r} is shown in English"
    return batch_session.messages(driver), batch_session.shown_messages(driver)


def check_faults_messages(path, messages, shown):
    """The faults sheet's messages name the sheet and the cells, in both
    languages (their words are the native program's where it is here)."""
    name = os.path.basename(path)
    want = {
        f"{name}: {SHEET}!D3: the link fails: column trunk_count: \"4x\" is no number with the decimal mark ','":
            f"{name}: {SHEET}!D3: линия не рассчитана: столбец trunk_count: \"4x\" не число с десятичным знаком «,»",
        f"{name}: {SHEET}!4: cell D4 (column trunk_count) holds the spreadsheet error #DIV/0!":
            f"{name}: {SHEET}!4: в ячейке D4 (столбец trunk_count) ошибка электронной таблицы #DIV/0!",
        f"{name}: {SHEET}!5: cell G5 holds a value right of the header's last column, E":
            f"{name}: {SHEET}!5: в ячейке G5 значение правее последнего столбца заголовка, E",
    }
    pairs = dict(zip(messages, shown))
    for english, russian in want.items():
        assert pairs.get(english) == russian, f"{path}: {english!r} shown as {pairs.get(english)!r}; all: {pairs}"


def check_hostile(driver, folder, good, native):
    for what, name, content in hostile(good):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(content)
        offered = run_page(driver, path, "choose")
        assert offered == {}, f"{what}: the page offers {sorted(offered)}"
        messages = batch_session.messages(driver)
        shown = batch_session.shown_messages(driver)
        expected = native.run(path)
        if expected:
            assert expected["status"] == 2, f"{what}: the native program ends with {expected['status']}"
            assert messages == expected["messages"], f"{what}: {messages} where the native program says " \
                f"{expected['messages']}"
        assert len(shown) == 1 and shown[0].startswith(HOSTILE_RUSSIAN[name]), f"{what}: shown {shown}"
        status = web_session.shown_text(driver, "status")
        assert status.startswith("Расчёт не выполнен: файл не подходит."), f"{what}: {status}"


def main(site, shared, program=None):
    web_session.skip_unless_browser()
    if not wb.soffice():
        print("SKIP: LibreOffice (soffice) is not installed")
        return web_session.SKIP
    global batch_session
    import batch_session

    with tempfile.TemporaryDirectory(prefix="tessavo-batch-workbook-") as folder:
        office = wb.LibreOffice(folder)
        books = {"ordinary_links": sheet_of_csv(os.path.join(shared, "inputs", "ordinary_links.csv")),
                 "links_with_faults": faults_sheet()}
        fods = []
        for name, sheet in books.items():
            fods.append(os.path.join(folder, "fods", name + ".fods"))
            os.makedirs(os.path.dirname(fods[-1]), exist_ok=True)
            with open(fods[-1], "w", encoding="utf-8") as f:
                f.write(wb.fods([sheet]))
        made = {ext: office.make(fods, ext, os.path.join(folder, ext)) for ext in ("xlsx", "ods")}
        native = Native(program, folder)
        expected_csv = open(os.path.join(shared, "expected", "ordinary_links.csv"), "rb").read()
        expected_json = open(os.path.join(shared, "expected", "ordinary_links.json"), "rb").read()

        with web_session.served(site) as server, web_session.browser() as driver:
            batch_session.open_page(driver, server)
            runs = 0
            # The workbook download once for each kind of input: the .xlsx's
            # two sheets, and a CSV file; left off for the .ods.
            for ext, how in (("xlsx", "choose"), ("ods", "drop")):
                ordinary, faults = made[ext]
                check_workbook(driver, ordinary, how, native, expected_csv, expected_json, xlsx=ext == "xlsx")
                messages, shown = check_workbook(driver, faults, how, native, xlsx=ext == "xlsx")
                check_faults_messages(faults, messages, shown)
                runs += 2
            csv_input = os.path.join(folder, "ordinary_links.csv")
            with open(os.path.join(shared, "inputs", "ordinary_links.csv"), "rb") as f, open(csv_input, "wb") as g:
                g.write(f.read())
            check_workbook(driver, csv_input, "choose", native, expected_csv, expected_json, xlsx=True)
            runs += 1
            with open(made["xlsx"][0], "rb") as f:
                check_hostile(driver, folder, f.read(), native)
    against = "the native program's bytes" if native.program else "the shared set's expected bytes"
    print(f"web.batch_workbook ({web_session.engine()}): {runs} files gave {against}, 3 of them as a workbook too; "
          "4 hostile ones refused in Russian with no download")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))

#!/usr/bin/env python3
"""The batch program against workbooks made to hurt it.

Each workbook is a zip archive built here byte by byte (struct and zlib, no
file checked in): cut short, with a wrong CRC, inflating past what a part
or the whole may, with sizes that lie, lacking a part it names, with a
document type declaration or an entity reference in its XML, with entry
names and part targets that point out of the folder. Each must be refused
with exit status 2 and a message that says what is wrong, with nothing
written: the -o output not created, the existing report left as it was,
no temporary file left behind, and nothing made outside the folder.

The hand-made workbooks are first read whole, an .xlsx and an .ods with
the character references XML allows and without, so that a refusal below is
known to come from the fault alone.

Usage: hostile_workbooks_test.py PATH_TO_TESSAVO_BATCH [--emulator COMMAND]
"""

import json
import os
import shlex
import struct
import subprocess
import sys
import tempfile
import uuid
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import wine_services  # noqa: E402
from checks import Checks  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1])
EMULATOR = shlex.split(sys.argv[sys.argv.index("--emulator") + 1]) if "--emulator" in sys.argv else []
GIB = 1 << 30
MIB = 1 << 20

checks = Checks()


# ---------------------------------------------------------------------------
# Zip archives by hand: the sizes and CRCs are whatever a case says.

class Entry:
    """One entry: its name and bytes, deflated unless STORED; CRC, SIZE and
    COMPRESSED (the deflate stream) may be given where DATA would be too
    large to hold, and DECLARED_SIZE / DECLARED_CRC / DECLARED_COMPRESSED
    put a lie into both headers."""

    def __init__(self, name, data=b"", stored=False, crc=None, size=None, compressed=None, declared_size=None,
                 declared_crc=None, declared_compressed=None):
        self.name = name.encode("utf-8") if isinstance(name, str) else name
        self.stored = stored
        if compressed is None:
            compressed = data if stored else deflate(data)
            crc, size = zlib.crc32(data), len(data)
        self.compressed = compressed
        self.crc = crc if declared_crc is None else declared_crc
        self.size = size if declared_size is None else declared_size
        self.compressed_size = len(compressed) if declared_compressed is None else declared_compressed


def deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


def padded_deflate(prefix, blanks, suffix):
    """The raw deflate stream, CRC-32 and size of PREFIX, BLANKS bytes of
    padding (a multiple of 1 MiB) and SUFFIX, without ever holding the
    padding: each MiB of it, flushed whole, is the same thousand bytes of
    deflate. The padding is spaces with an empty comment at the end of each
    MiB: well-formed XML between elements, in texts shorter than any limit
    of a text's length, so that a reader that checks the XML as it goes
    meets the limits of size before any other."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = compressor.compress(prefix) + compressor.flush(zlib.Z_FULL_FLUSH)
    block = b" " * (MIB - 7) + b"<!---->"
    deflated_block = compressor.compress(block) + compressor.flush(zlib.Z_FULL_FLUSH)
    tail = compressor.compress(suffix) + compressor.flush()
    count = blanks // MIB
    crc = zlib.crc32(prefix)
    for _ in range(count):
        crc = zlib.crc32(block, crc)
    crc = zlib.crc32(suffix, crc)
    return head + deflated_block * count + tail, crc, len(prefix) + count * MIB + len(suffix)


def zip_bytes(entries):
    out = bytearray()
    directory = bytearray()
    for entry in entries:
        offset = len(out)
        method = 0 if entry.stored else 8
        fields = (20, 0x800, method, 0, 0x21, entry.crc & 0xFFFFFFFF, entry.compressed_size, entry.size)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields, len(entry.name), 0) + entry.name + entry.compressed
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, *fields, len(entry.name), 0, 0, 0, 0, 0,
                                 offset) + entry.name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(directory), len(out), 0)
    return bytes(out + directory + end)


# ---------------------------------------------------------------------------
# The smallest workbooks of each kind, as parts that a case may change.

SHEET = "Линии"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def sheet_xml(rows, before=""):
    """A worksheet of ROWS (lists of str for inline strings, or int/float for
    numbers); BEFORE goes between the XML declaration and the root."""
    body = []
    for r, row in enumerate(rows, 1):
        cells = []
        for c, value in enumerate(row):
            ref = chr(ord("A") + c) + str(r)
            if isinstance(value, str):
                cells.append(f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>')
            else:
                cells.append(f'<c r="{ref}"><v>{value}</v></c>')
        body.append(f'<row r="{r}">' + "".join(cells) + "</row>")
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n{before}'
            f'<worksheet xmlns="{MAIN}"><sheetData>' + "".join(body) + "</sheetData></worksheet>").encode()


ROWS = [["span", "tx_power"], ["Узел 1", 5]]


def xlsx_parts(rows=ROWS, sheet_target="worksheets/sheet1.xml", workbook_before=""):
    return {
        "[Content_Types].xml": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
            'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
            'officedocument.spreadsheetml.worksheet+xml"/></Types>').encode(),
        "_rels/.rels": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>').encode(),
        "xl/workbook.xml": (
            f'<?xml version="1.0" encoding="UTF-8"?>\n{workbook_before}<workbook xmlns="{MAIN}" '
            f'xmlns:r="{RELATIONSHIPS}"><sheets><sheet name="{SHEET}" sheetId="1" r:id="rId1"/></sheets></workbook>'
        ).encode(),
        "xl/_rels/workbook.xml.rels": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            f'relationships/worksheet" Target="{sheet_target}"/></Relationships>').encode(),
        "xl/worksheets/sheet1.xml": sheet_xml(rows),
    }


def ods_content(cells_text="Узел 1", before=""):
    return (
        f'<?xml version="1.0" encoding="UTF-8"?>\n{before}<office:document-content '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body>'
        f'<office:spreadsheet><table:table table:name="{SHEET}"><table:table-row>'
        '<table:table-cell office:value-type="string"><text:p>span</text:p></table:table-cell>'
        '<table:table-cell office:value-type="string"><text:p>tx_power</text:p></table:table-cell></table:table-row>'
        f'<table:table-row><table:table-cell office:value-type="string"><text:p>{cells_text}</text:p>'
        '</table:table-cell><table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p>'
        '</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
        '</office:document-content>').encode()


def ods_parts(content=None):
    return {
        "mimetype": b"application/vnd.oasis.opendocument.spreadsheet",
        "META-INF/manifest.xml": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest xmlns:manifest="urn:oasis:names:tc:'
            'opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" '
            'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry '
            'manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>').encode(),
        "content.xml": ods_content() if content is None else content,
    }


def archive(parts, extra=(), replace=None):
    """The zip of PARTS ({name: bytes}, the mimetype stored as ODF wants it),
    with the Entry objects of REPLACE ({name: Entry}) in place of those
    parts and EXTRA entries after them."""
    replace = replace or {}
    entries = [replace.get(name) or Entry(name, data, stored=name == "mimetype") for name, data in parts.items()]
    return zip_bytes(entries + list(extra))


def without(parts, name):
    return {k: v for k, v in parts.items() if k != name}


def changed(parts, name, content):
    return dict(parts, **{name: content})


# ---------------------------------------------------------------------------
# The cases.

def bomb(name, prefix, suffix, blanks, declared_size=None):
    compressed, crc, size = padded_deflate(prefix, blanks, suffix)
    return Entry(name, compressed=compressed, crc=crc, size=size, declared_size=declared_size)


def sheet_bomb(blanks, declared_size=None):
    # A header the run takes, so that it reads on into the padding.
    return bomb("xl/worksheets/sheet1.xml", b'<?xml version="1.0"?>\n<worksheet xmlns="' + MAIN.encode() +
                b'"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>span</t></is></c>'
                b'<c r="B1" t="inlineStr"><is><t>tx_power</t></is></c></row>',
                b"</sheetData></worksheet>", blanks, declared_size)


def cases(outside):
    """(name, file name, bytes, the text its message must hold, absolute
    paths that must not exist after the run). OUTSIDE is a folder beside the run's,
    holding a real sheet a part's target may try to reach."""
    xlsx = xlsx_parts()
    good = archive(xlsx)
    ods = ods_parts()
    stored_sheet = {"xl/worksheets/sheet1.xml": Entry("xl/worksheets/sheet1.xml", xlsx["xl/worksheets/sheet1.xml"],
                                                      stored=True)}
    stored = archive(xlsx, replace=stored_sheet)
    # The sheet's stored bytes with one digit changed: "5" to "6".
    at = stored.index(b"<v>5</v>")
    wrong_byte = stored[:at + 3] + b"6" + stored[at + 4:]
    sheet = xlsx["xl/worksheets/sheet1.xml"]
    laughs = ('<!DOCTYPE office:document-content [<!ENTITY a "ha"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
              '<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>\n')
    strings_prefix = (b'<?xml version="1.0"?>\n<sst xmlns="' + MAIN.encode() + b'" count="1" uniqueCount="1">'
                      b"<si><t>span</t></si>")
    with_strings = dict(xlsx)
    with_strings["xl/_rels/workbook.xml.rels"] = xlsx["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>", b'<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        b'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    with_strings["xl/sharedStrings.xml"] = b""
    escape_names = [f"escaped-{uuid.uuid4().hex}" for _ in range(4)]  # looked for in the whole tree
    absolute = os.path.join(tempfile.gettempdir(), f"escaped-{uuid.uuid4().hex}")
    outside_sheet = os.path.join(outside, "sheet1.xml")
    return [
        ("cut at its half", "links.xlsx", good[:len(good) // 2], "cut short", []),
        ("cut one byte short", "links.xlsx", good[:-1], "cut short", []),
        ("nothing but a zip's first four bytes", "links.xlsx", b"PK\x03\x04", "cut short", []),
        ("an .ods cut short", "links.ods", archive(ods)[:-30], "cut short", []),
        ("a stored part with a changed byte", "links.xlsx", wrong_byte, "CRC", []),
        ("a deflated part with a wrong CRC", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": Entry("xl/worksheets/sheet1.xml", sheet,
                                                                  declared_crc=zlib.crc32(sheet) ^ 1)}), "CRC", []),
        ("an .ods content with a wrong CRC", "links.ods",
         archive(ods, replace={"content.xml": Entry("content.xml", ods["content.xml"],
                                                    declared_crc=zlib.crc32(ods["content.xml"]) ^ 0x100)}), "CRC",
         []),
        ("a part that says it inflates past 1 GiB", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": sheet_bomb(GIB + MIB)}), "inflate", []),
        ("a part that says 1 GiB and inflates past it", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": sheet_bomb(GIB + MIB, declared_size=GIB)}), "inflate",
         []),
        ("a part that says 2,000 bytes and inflates past 1 GiB", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": sheet_bomb(GIB + MIB, declared_size=2000)}), "inflate",
         []),
        # Two parts just under 1 GiB each and a workbook part of 64 MiB: each
        # within a part's limit, past 2 GiB in all.
        ("parts that inflate past 2 GiB together", "links.xlsx",
         archive(with_strings, replace={
             "xl/workbook.xml": bomb("xl/workbook.xml", with_strings["xl/workbook.xml"].split(b"</workbook>")[0],
                                     b"</workbook>", 64 * MIB),
             "xl/sharedStrings.xml": bomb("xl/sharedStrings.xml", strings_prefix, b"</sst>", GIB - MIB),
             "xl/worksheets/sheet1.xml": sheet_bomb(GIB - MIB)}),
         "inflate", []),
        ("a part whose declared size is short of its bytes", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": Entry("xl/worksheets/sheet1.xml", sheet,
                                                                  declared_size=len(sheet) - 10)}), "inflate", []),
        ("a part whose declared size is past its bytes", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": Entry("xl/worksheets/sheet1.xml", sheet,
                                                                  declared_size=len(sheet) + 1000)}), "inflate", []),
        ("a stored part whose two sizes differ", "links.xlsx",
         archive(xlsx, replace={"xl/worksheets/sheet1.xml": Entry("xl/worksheets/sheet1.xml", sheet, stored=True,
                                                                  declared_size=len(sheet) * 2)}), "sizes differ",
         []),
        ("an .xlsx without xl/workbook.xml", "links.xlsx", archive(without(xlsx, "xl/workbook.xml")), "lacks", []),
        ("an .xlsx without its sheet", "links.xlsx", archive(without(xlsx, "xl/worksheets/sheet1.xml")), "lacks",
         []),
        ("an .xlsx without the shared strings it names", "links.xlsx",
         archive(without(with_strings, "xl/sharedStrings.xml")), "lacks", []),
        ("an .ods without content.xml", "links.ods", archive(without(ods, "content.xml")), "lacks", []),
        # A part's target is a name inside the archive, never a file: the
        # real sheet beside the folder must not be read.
        ("a sheet's target climbing out to a real file", "links.xlsx",
         archive(xlsx_parts(sheet_target="../../../../outside/sheet1.xml")), "lacks", []),
        ("a sheet's target naming a real file by its absolute path", "links.xlsx",
         archive(xlsx_parts(sheet_target=outside_sheet)), "lacks", []),
        ("a document type declaration in the sheet", "links.xlsx",
         archive(changed(xlsx, "xl/worksheets/sheet1.xml", sheet_xml(
             ROWS, '<!DOCTYPE worksheet [<!ENTITY x "Узел 1">]>\n'))), "document type declaration", []),
        ("an external DTD in the workbook", "links.xlsx",
         archive(xlsx_parts(workbook_before='<!DOCTYPE workbook SYSTEM "file:///etc/passwd">\n')),
         "document type declaration", []),
        ("a document type declaration after a comment", "links.xlsx",
         archive(changed(xlsx, "xl/worksheets/sheet1.xml", sheet_xml(ROWS, "<!-- made by hand -->\n<!DOCTYPE w>\n"))),
         "document type declaration", []),
        ("a billion laughs in the .ods", "links.ods",
         archive(ods_parts(ods_content("&c;", before=laughs))), "document type declaration", []),
        ("an entity reference in a cell", "links.xlsx",
         archive(changed(xlsx, "xl/worksheets/sheet1.xml", sheet_xml([["span", "tx_power"], ["&nbsp;", 5]]))),
         "entity", []),
        ("an entity reference in an attribute", "links.xlsx",
         archive(changed(xlsx, "xl/workbook.xml", xlsx["xl/workbook.xml"].replace(SHEET.encode(), b"&sheet;"))),
         "entity", []),
        ("an entity reference in the .ods", "links.ods", archive(ods_parts(ods_content("&copy;"))), "entity", []),
        # Names that would climb out of the folder or name absolute paths if
        # they were ever used as paths; the workbook itself is whole.
        ("entries named ../, ..\\ and absolute paths", "links.xlsx",
         archive(xlsx, extra=[Entry("../../" + escape_names[0], b"x"), Entry("..\\..\\" + escape_names[1], b"x"),
                              Entry(absolute, b"x"), Entry("../../../../../../../../../.." + absolute + "-2", b"x"),
                              Entry("C:\\" + escape_names[2], b"x"), Entry("xl/../../" + escape_names[3], b"x")]),
         None, [absolute, absolute + "-2"]),
    ]


# ---------------------------------------------------------------------------

def run(folder, args):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    env.pop("LANG", None)
    try:
        result = subprocess.run(EMULATOR + [PROGRAM] + args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    except subprocess.TimeoutExpired as stopped:
        # A crash under Wine waits in its debugger: the case fails, the rest run.
        return "none: still running after five minutes", b"", (stopped.stderr or b"").decode("utf-8", "replace")
    return result.returncode, result.stdout, result.stderr.decode("utf-8", errors="replace")


def tree(root):
    """Every path under ROOT."""
    paths = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            paths.add(os.path.relpath(os.path.join(folder, name), root))
    return paths


def main():
    with tempfile.TemporaryDirectory() as root, wine_services.kept_up(EMULATOR):
        # The run's folder three levels down, so that a name climbing out of
        # it stays inside ROOT, where it can be looked for.
        folder = os.path.join(root, "a", "b", "case")
        os.makedirs(folder)
        outside = os.path.join(root, "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "sheet1.xml"), "wb") as f:
            f.write(sheet_xml([["span", "tx_power"], ["LEAK", 5]]))

        # The hand-made workbooks are read, and so are the character
        # references XML allows.
        readable = [("links.xlsx", archive(xlsx_parts()), "Узел 1"),
                    ("links.ods", archive(ods_parts()), "Узел 1"),
                    ("links.xlsx", archive(xlsx_parts([["span", "tx_power"],
                                                       ["Л&amp;&lt;&gt;&quot;&apos;&#1051;&#x41B;", 5]])),
                     "Л&<>\"'ЛЛ"),
                    ("links.ods", archive(ods_parts(ods_content("Л&amp;&lt;&gt;&quot;&apos;&#1051;&#x41B;"))),
                     "Л&<>\"'ЛЛ")]
        for name, content, span in readable:
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(content)
            status, out, err = run(folder, ["-m", ",", "-f", "json", name])
            os.remove(path)
            try:
                rows = json.loads(out)
            except ValueError:
                rows = None
            checks.check(f"a hand-made {name} is read: {span}", status == 0 and rows and rows[0]["span"] == span
                         and rows[0]["left_or_missing"] == 2, f"status {status}, output {out[:300]!r}, error {err}")

        before_outside = tree(root)
        # With more than one job an .xlsx sheet inflates on a thread of its
        # own: a fault found there must end the run the same way.
        hostile = [(what + jobs_said, name, content, message, must_not_exist, jobs)
                   for what, name, content, message, must_not_exist in cases(outside)
                   for jobs, jobs_said in [([], ""), (["-j", "4"], " (-j 4)")]]
        for what, name, content, message, must_not_exist, jobs in hostile:
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(content)
            report = os.path.join(folder, "old.html")
            with open(report, "wb") as f:
                f.write(b"old page\n")
            status, out, err = run(folder, ["-m", ","] + jobs + ["-o", "new.csv", "-r", "old.html", name])
            if message is None:
                # A whole workbook beside the stray entries: it may be read.
                checks.check(f"{what}: read or refused", status in (0, 2), f"status {status}; {err}")
            else:
                checks.expect(f"{what}: exit status", status, 2)
                checks.check(f"{what}: the message says {message!r}",
                             f"tessavo-batch: {name}" in err and message in err, err)
            written = sorted(set(os.listdir(folder)) - {name, "old.html"})
            if message is not None:
                checks.check(f"{what}: nothing written", not written and not out, f"files {written}, output {out[:200]!r}")
            with open(report, "rb") as f:
                kept = f.read() == b"old page\n"
            if message is not None:
                checks.check(f"{what}: the existing report left as it was", kept)
            for absolute in [p for p in must_not_exist if os.path.isabs(p)]:
                checks.check(f"{what}: nothing made at {absolute}", not os.path.lexists(absolute))
            if must_not_exist:
                # The names that climb out of the folder would land in ROOT.
                new = sorted(tree(root) - before_outside - {os.path.relpath(os.path.join(folder, p), root)
                                                            for p in written + [name, "old.html"]})
                checks.check(f"{what}: nothing made outside the folder", not new, f"new paths {new}")
            if "a real file" in what:  # the cases whose part targets the sheet beside the folder
                checks.check(f"{what}: the real file beside the folder not read",
                             b"LEAK" not in out and "LEAK" not in err, err)
            for leftover in os.listdir(folder):
                os.remove(os.path.join(folder, leftover))
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())

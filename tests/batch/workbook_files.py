"""Workbooks for the batch program's tests, made by LibreOffice itself.

The tests describe a sheet cell by cell in Python (typed values, number
formats, formulas with their results, merged ranges, rich text), write it
as a Flat ODS file (plain XML) and let one headless LibreOffice run convert
every such file to .xlsx or .ods: the files under test are then exactly
what a planner's spreadsheet saves, not what our own writer believes it
saves. A second run reads the workbooks back to CSV, so that a test can
show that LibreOffice stored what the Python side meant before the batch
program is blamed for anything.

Every LibreOffice run gets a profile of its own (-env:UserInstallation):
two tests that share one would wait on each other's lock, or fail.
"""

import os
import shutil
import subprocess
from xml.sax.saxutils import escape, quoteattr

# The filter names a conversion gives LibreOffice, by the extension made.
FILTERS = {
    "xlsx": "xlsx:Calc MS Excel 2007 XML",
    "ods": "ods:calc8",
}


def soffice():
    """The LibreOffice program, or None where it is not installed."""
    return shutil.which("soffice")


class Cell:
    """One cell of a sheet as the Python side means it.

    kind is "string", "float", "boolean", "error" or "empty" (a cell
    with a format and no value, as a formatted column leaves); value is the stored
    value as ODF writes it (a number with a full stop, "true"), shown the
    text the cell displays, style the name of a number format of STYLES,
    formula an ODF formula ("of:=[.A2]*2"), runs the parts of a rich text
    with their text styles, columns and rows the size of a merged range
    that starts here."""

    def __init__(self, kind, value, shown=None, style=None, formula=None, runs=None, columns=1, rows=1):
        self.kind = kind
        self.value = value
        self.shown = value if shown is None else shown
        self.style = style
        self.formula = formula
        self.runs = runs
        self.columns = columns
        self.rows = rows

    def stored(self):
        """The text a CSV export of the stored values gives for this cell,
        with whether that export quotes it (text cells are quoted)."""
        if self.kind == "string":
            return self.value, True
        if self.kind == "boolean":
            return self.shown, False
        if self.kind == "error":
            return self.shown, True
        if self.kind == "empty":
            return "", False
        return self.value, False


def text(value):
    return Cell("string", value)


def number(value, shown=None, style=None):
    """A number cell; VALUE is its stored digits with a full stop ("79.664")."""
    return Cell("float", value, shown=shown, style=style)


def formula(expression, result, shown=None):
    """A formula cell with the numeric result LibreOffice stores with it."""
    return Cell("float", result, shown=shown, formula=expression)


def error(expression, shown):
    """A formula whose result is a spreadsheet error, such as of:=1/0 (#DIV/0!)."""
    return Cell("error", None, shown=shown, formula=expression)


def boolean(value):
    # Without a boolean format LibreOffice keeps the value as the number 1 or 0.
    return Cell("boolean", "true" if value else "false", shown="TRUE" if value else "FALSE", style="boolean")


def rich(*runs):
    """A text cell of several runs: plain strings, or (text, "bold") pairs."""
    parts = [(run, None) if isinstance(run, str) else run for run in runs]
    return Cell("string", "".join(part for part, _ in parts), runs=parts)


def merged(cell, columns=1, rows=1):
    """CELL as the top-left of a merged range COLUMNS wide and ROWS high; the
    rest of the range must be None in the rows given to Sheet."""
    cell.columns = columns
    cell.rows = rows
    return cell


class Sheet:
    """A named sheet: ROWS is a list of rows, each a list of Cell or None
    (an empty cell), from column A."""

    def __init__(self, name, rows):
        self.name = name
        self.rows = rows

    def covered(self):
        """The (row, column) positions that a merged range hides."""
        hidden = set()
        for r, row in enumerate(self.rows):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                for dr in range(cell.rows):
                    for dc in range(cell.columns):
                        if dr or dc:
                            hidden.add((r + dr, c + dc))
        return hidden

    def stored_grid(self):
        """What a CSV export of the stored values must give: each row a list
        of (text, quoted), trailing empty cells left out, as LibreOffice
        writes them (each row as wide as the widest)."""
        hidden = self.covered()
        grid = []
        for r, row in enumerate(self.rows):
            cells = []
            for c, cell in enumerate(row):
                if cell is None or (r, c) in hidden:
                    cells.append(("", False))
                else:
                    cells.append(cell.stored())
            grid.append(cells)
        return grid


# The number formats the cells may name. The Russian grouping format shows
# 24105 as "24 105,00" (a no-break space groups the thousands); the
# two-decimal one shows 79.664 as "79,66".
STYLES = {
    "grouped": ('<number:number-style style:name="N_grouped" number:language="ru" number:country="RU">'
                '<number:number number:decimal-places="2" number:min-decimal-places="2" '
                'number:min-integer-digits="1" number:grouping="true"/></number:number-style>'),
    "two_decimals": ('<number:number-style style:name="N_two_decimals" number:language="ru" number:country="RU">'
                     '<number:number number:decimal-places="2" number:min-decimal-places="2" '
                     'number:min-integer-digits="1"/></number:number-style>'),
    "boolean": '<number:boolean-style style:name="N_boolean"><number:boolean/></number:boolean-style>',
}

NAMESPACES = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
    'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')


def _paragraph(cell):
    if not cell.runs:
        return "<text:p>" + escape(cell.shown) + "</text:p>"
    parts = []
    for part, style in cell.runs:
        if style is None:
            parts.append(escape(part))
        else:
            parts.append(f'<text:span text:style-name="T_{style}">{escape(part)}</text:span>')
    return "<text:p>" + "".join(parts) + "</text:p>"


def _cell_xml(cell):
    attributes = []
    if cell.style:
        attributes.append(f'table:style-name="ce_{cell.style}"')
    if cell.kind == "empty":
        return "<table:table-cell " + " ".join(attributes) + "/>"
    if cell.formula:
        attributes.append("table:formula=" + quoteattr(cell.formula))
    if cell.kind == "string":
        attributes.append('office:value-type="string"')
    elif cell.kind == "boolean":
        attributes.append(f'office:value-type="boolean" office:boolean-value="{cell.value}"')
    elif cell.kind == "error":
        # As LibreOffice writes an error result itself: a float of 0 whose
        # extended type is the error.
        attributes.append('office:value-type="float" office:value="0" calcext:value-type="error"')
    else:
        attributes.append(f'office:value-type="float" office:value="{cell.value}"')
    if cell.columns > 1:
        attributes.append(f'table:number-columns-spanned="{cell.columns}"')
    if cell.rows > 1:
        attributes.append(f'table:number-rows-spanned="{cell.rows}"')
    return "<table:table-cell " + " ".join(attributes) + ">" + _paragraph(cell) + "</table:table-cell>"


def fods(sheets):
    """The Flat ODS text of a workbook of SHEETS."""
    styles = []
    used = {cell.style for sheet in sheets for row in sheet.rows for cell in row if cell is not None and cell.style}
    for name in sorted(used):
        styles.append(STYLES[name])
        styles.append(f'<style:style style:name="ce_{name}" style:family="table-cell" '
                      f'style:data-style-name="N_{name}"/>')
    styles.append('<style:style style:name="T_bold" style:family="text">'
                  '<style:text-properties fo:font-weight="bold"/></style:style>')
    styles.append('<style:style style:name="T_italic" style:family="text">'
                  '<style:text-properties fo:font-style="italic"/></style:style>')
    body = []
    for sheet in sheets:
        hidden = sheet.covered()
        body.append("<table:table table:name=" + quoteattr(sheet.name) + ">")
        for r, row in enumerate(sheet.rows or [[]]):
            cells = []
            for c, cell in enumerate(row):
                if (r, c) in hidden:
                    cells.append("<table:covered-table-cell/>")
                elif cell is None:
                    cells.append("<table:table-cell/>")
                else:
                    cells.append(_cell_xml(cell))
            body.append("<table:table-row>" + ("".join(cells) or "<table:table-cell/>") + "</table:table-row>")
        body.append("</table:table>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<office:document {NAMESPACES} office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
            "<office:automatic-styles>" + "".join(styles) + "</office:automatic-styles>\n"
            "<office:body><office:spreadsheet>\n" + "\n".join(body) +
            "\n</office:spreadsheet></office:body></office:document>\n")


class LibreOffice:
    """Headless LibreOffice runs with a profile of their own under ROOT."""

    def __init__(self, root):
        self.root = root
        self.profile = os.path.join(root, "libreoffice-profile")
        # An English interface whatever the caller's locale: under a Russian
        # one the read-back CSV names the booleans ИСТИНА and ЛОЖЬ.
        self.env = dict(os.environ, HOME=os.path.join(root, "libreoffice-home"), LC_ALL="C.UTF-8", LANG="C.UTF-8")
        os.makedirs(self.env["HOME"], exist_ok=True)

    def convert(self, paths, target, outdir):
        """Converts every file of PATHS in one run with TARGET, a
        --convert-to argument, into OUTDIR. Returns what LibreOffice printed;
        raises RuntimeError when a file it should have made is missing."""
        os.makedirs(outdir, exist_ok=True)
        result = subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + self.profile, "--headless", "--norestore",
             "--convert-to", target, "--outdir", outdir] + list(paths),
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
        said = result.stdout.decode("utf-8", errors="replace")
        if result.returncode != 0:
            raise RuntimeError(f"soffice --convert-to {target} ended with status {result.returncode}:\n{said}")
        return said

    def make(self, fods_paths, extension, outdir):
        """The workbooks of the .fods files in FODS_PATHS as EXTENSION
        (xlsx or ods), made in one run; returns their paths in that order."""
        self.convert(fods_paths, FILTERS[extension], outdir)
        made = [os.path.join(outdir, os.path.splitext(os.path.basename(p))[0] + "." + extension) for p in fods_paths]
        missing = [p for p in made if not os.path.exists(p)]
        if missing:
            raise RuntimeError(f"LibreOffice made no {', '.join(map(os.path.basename, missing))}")
        return made

    def read_back(self, paths, outdir, shown):
        """Every sheet of every workbook of PATHS as CSV, in one run: the
        stored values, or with SHOWN the texts the cells display. Returns
        {path: {sheet name: rows of (text, quoted)}}."""
        # Semicolons, quotes, UTF-8, the numbers of English (a full stop),
        # text cells quoted, every sheet to a file of its own (the last
        # token, -1). A shown number keeps the language of its own format.
        target = f"csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,true,true,{'true' if shown else 'false'}," \
                 "false,false,-1"
        said = self.convert(paths, target, outdir)
        sheets = {path: {} for path in paths}
        for line in said.splitlines():
            # "Writing sheet NAME -> PATH" after the "convert SOURCE ..." line.
            if line.startswith("convert "):
                source = line[len("convert "):].split(" using filter")[0].split(" -> ")[0]
            elif line.startswith("Writing sheet "):
                name, written = line[len("Writing sheet "):].rsplit(" -> ", 1)
                with open(written, encoding="utf-8") as f:
                    sheets[os.path.abspath(source)][name] = parse_csv(f.read())
        return sheets


def parse_csv(content):
    """LibreOffice's CSV export (semicolons, quoted text) as rows of (text,
    quoted): whether a field was quoted tells a text cell from a number."""
    rows = []
    row = []
    i = 0
    field = []
    quoted = False
    while i <= len(content):
        ch = content[i] if i < len(content) else "\n"
        if ch == '"' and not field and not quoted:
            quoted = True
            i += 1
            while i < len(content):
                if content[i] == '"':
                    if i + 1 < len(content) and content[i + 1] == '"':
                        field.append('"')
                        i += 2
                        continue
                    i += 1
                    break
                field.append(content[i])
                i += 1
            continue
        if ch in ";\n":
            row.append(("".join(field), quoted))
            field = []
            quoted = False
            if ch == "\n":
                if i < len(content) or row != [("", False)]:
                    rows.append(row)
                row = []
        elif ch != "\r":
            field.append(ch)
        i += 1
    return rows


def same_grid(expected, actual):
    """Whether two grids of (text, quoted) are the same cells, a number's
    digits compared as numbers (LibreOffice writes 1E+200 for 1E200, and a
    number of a Russian format with a comma) and empty cells at a row's end
    or rows at the sheet's end not counted."""
    def trimmed(grid):
        rows = [list(row) for row in grid]
        for row in rows:
            while row and row[-1] == ("", False):
                row.pop()
        while rows and not rows[-1]:
            rows.pop()
        return rows

    expected, actual = trimmed(expected), trimmed(actual)
    if len(expected) != len(actual):
        return False
    for want_row, got_row in zip(expected, actual):
        if len(want_row) != len(got_row):
            return False
        for (want, want_quoted), (got, got_quoted) in zip(want_row, got_row):
            if want_quoted != got_quoted:
                return False
            if want == got:
                continue
            if want_quoted:
                return False
            try:
                if float(want) != float(got.replace(",", ".")):
                    return False
            except ValueError:
                return False
    return True

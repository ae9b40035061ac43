#!/usr/bin/python3
"""The bitmap dialog face as outline fonts a browser can draw, and its widths.

The dialog face ships as an sfnt that holds bitmap strikes only (EBLC/EBDT,
an empty glyf): a browser loads it and draws nothing. This script turns one
strike into an outline font whose glyphs are that strike's pixels as squares,
so that at CSS `font-size: <ppem>px` one pixel of the strike is one CSS pixel:
the units per em are the strike's pixels per em times a fixed number of units
per pixel, every advance is the strike's own and the vertical metrics are the
strike's ascent and descent, so `line-height: normal` is the strike's line
height. The font carries a small control value program (PREP) so that a
renderer draws the squares unhinted where the page is scaled.

  pixel_font.py --source FONT --ppem 13 --family "Tessavo Dialog 13" --out FILE.ttf
  pixel_font.py --source FONT --table FILE.inc [--ppem 13 --ppem 16 --ppem 20]

An output named *.woff2 is written as WOFF2 (needs python3-brotli). The second
form writes the C++ table of each strike's line height, ascent and advance
widths that forms/web/dialog_face.cpp measures text with.

Run with Debian's /usr/bin/python3 (python3-fonttools).
"""

import argparse
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.ttProgram import Program

# Units per pixel of the strike. Eight keeps every coordinate step of a glyph
# up to 20 pixels within one byte of the glyf table's deltas, and makes the
# units per em (104, 128, 160) at least the format's minimum of 16.
UNITS_PER_PIXEL = 8

TABLE_STRIKES = (13, 16, 20)

# The font's control value program. FreeType runs its auto-hinter on any
# TrueType font without instructions of its own, and where the page is
# scaled down (the window fitted to a phone) the auto-hinter, fitting the
# outline to the device grid, draws some stems of one pixel two device
# pixels wide: the right stem of M in WebKitGTK, which hints fully. With a
# program here FreeType runs the font's own hinting instead, which moves no
# point, so the squares are drawn where they are; at 1:1 every edge is on a
# device pixel either way. The program turns on dropout control, so that a
# monochrome rasterizer keeps the stems that a scale below 1:1 makes thinner
# than a device pixel.
PREP = ["PUSHW[ ]", "511", "SCANCTRL[ ]", "PUSHB[ ]", "4", "SCANTYPE[ ]"]
PREP_STACK = 1  # the most values the program has on the stack at once

# Name table entries copied from the source: its copyright, designer, vendor
# address, licence and licence address.
KEPT_NAME_IDS = (0, 9, 11, 13, 14)


class Strike:
    """One bitmap strike: its metrics, and each glyph's pixels and advance."""

    def __init__(self, ppem, ascent, descent, glyphs):
        self.ppem = ppem
        self.ascent = ascent  # pixels above the baseline
        self.descent = descent  # pixels below it, positive
        self.glyphs = glyphs  # glyph name -> Bitmap

    @property
    def line_height(self):
        return self.ascent + self.descent


class Bitmap:
    """A glyph's pixels: rows top down of booleans, placed by its bearings."""

    def __init__(self, bearing_x, bearing_y, advance, rows):
        self.bearing_x = bearing_x  # left edge of the bitmap from the pen
        self.bearing_y = bearing_y  # top edge of the bitmap above the baseline
        self.advance = advance
        self.rows = rows


def _bit_aligned_rows(data, width, height):
    """Rows of a bit-aligned image (EBDT formats 2 and 5): the rows follow one
    another without padding, most significant bit first."""
    rows = []
    for r in range(height):
        row = []
        for c in range(width):
            bit = r * width + c
            row.append(bool((data[bit // 8] >> (7 - bit % 8)) & 1))
        rows.append(row)
    return rows


def _byte_aligned_rows(data, width, height):
    """Rows of a byte-aligned image (EBDT formats 1 and 6): each row starts on
    a byte."""
    stride = (width + 7) // 8
    return [[bool((data[r * stride + c // 8] >> (7 - c % 8)) & 1) for c in range(width)] for r in range(height)]


def _metrics_of(glyph, shared):
    """The glyph's own metrics (formats 1, 2, 6, 7) or the ones its index
    subtable gives all its glyphs (formats 5, 8, 9), as bearing x, bearing y,
    advance, width, height."""
    metrics = getattr(glyph, "metrics", None) or shared
    if metrics is None:
        raise ValueError("a bitmap glyph without metrics")
    if hasattr(metrics, "horiAdvance"):
        return (metrics.horiBearingX, metrics.horiBearingY, metrics.horiAdvance, metrics.width, metrics.height)
    return (metrics.BearingX, metrics.BearingY, metrics.Advance, metrics.width, metrics.height)


def read_strike(font, ppem):
    """The strike of `ppem` pixels per em of a bitmap font, or a ValueError
    naming the strikes there are."""
    eblc = font["EBLC"]
    ebdt = font["EBDT"]
    sizes = [s.bitmapSizeTable.ppemY for s in eblc.strikes]
    if ppem not in sizes:
        raise ValueError(f"no strike of {ppem} pixels per em; the font has {sizes}")
    index = sizes.index(ppem)
    size_table = eblc.strikes[index].bitmapSizeTable
    shared = {}
    for subtable in eblc.strikes[index].indexSubTables:
        for name in subtable.names:
            shared[name] = getattr(subtable, "metrics", None)
    glyphs = {}
    for name, glyph in ebdt.strikeData[index].items():
        if hasattr(glyph, "ensureDecompiled"):
            glyph.ensureDecompiled()
        bearing_x, bearing_y, advance, width, height = _metrics_of(glyph, shared.get(name))
        image_format = int(type(glyph).__name__.rsplit("_", 1)[1])
        if image_format in (2, 5, 7):
            rows = _bit_aligned_rows(glyph.imageData, width, height)
        elif image_format in (1, 6):
            rows = _byte_aligned_rows(glyph.imageData, width, height)
        else:
            raise ValueError(f"glyph {name}: image format {image_format} is not read here")
        glyphs[name] = Bitmap(bearing_x, bearing_y, advance, rows)
    return Strike(ppem, size_table.hori.ascender, -size_table.hori.descender, glyphs)


def rectangles(rows):
    """The set pixels of a bitmap as rectangles (column, row, width, height),
    rows counted from the top: each row's runs, and a run that has the same
    columns as the run above it joined to that one's rectangle."""
    done = []
    open_runs = {}  # (first column, end column) -> first row
    for r, row in enumerate(rows + [[]]):
        runs = set()
        c = 0
        while c < len(row):
            if row[c]:
                start = c
                while c < len(row) and row[c]:
                    c += 1
                runs.add((start, c))
            else:
                c += 1
        for run, top in list(open_runs.items()):
            if run not in runs:
                done.append((run[0], top, run[1] - run[0], r - top))
                del open_runs[run]
        for run in runs:
            open_runs.setdefault(run, r)
    return sorted(done, key=lambda rect: (rect[1], rect[0]))


def outline(bitmap):
    """The glyph of a bitmap: one clockwise square contour per rectangle of
    pixels, in font units with the baseline at y = 0; and its left side
    bearing."""
    pen = TTGlyphPen(None)
    left = None
    for column, row, width, height in rectangles(bitmap.rows):
        x0 = (bitmap.bearing_x + column) * UNITS_PER_PIXEL
        x1 = x0 + width * UNITS_PER_PIXEL
        y_top = (bitmap.bearing_y - row) * UNITS_PER_PIXEL
        y_bottom = y_top - height * UNITS_PER_PIXEL
        pen.moveTo((x0, y_bottom))
        pen.lineTo((x0, y_top))
        pen.lineTo((x1, y_top))
        pen.lineTo((x1, y_bottom))
        pen.closePath()
        left = x0 if left is None else min(left, x0)
    return pen.glyph(), left or 0


def _name_entry(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409) or font["name"].getName(name_id, 1, 0, 0)
    return record.toUnicode() if record else None


def build_font(source, strike, family):
    """The outline font of one strike, named `family`, with the code points
    of the source whose glyphs the strike has."""
    order = [".notdef"] + [n for n in source.getGlyphOrder() if n in strike.glyphs and n != ".notdef"]
    if ".notdef" not in strike.glyphs:
        raise ValueError(f"the strike of {strike.ppem} has no .notdef")
    cmap = {cp: name for cp, name in source.getBestCmap().items() if name in strike.glyphs}
    units_per_em = strike.ppem * UNITS_PER_PIXEL
    ascent = strike.ascent * UNITS_PER_PIXEL
    descent = strike.descent * UNITS_PER_PIXEL

    builder = FontBuilder(units_per_em, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    glyphs = {}
    metrics = {}
    for name in order:
        glyph, left = outline(strike.glyphs[name])
        glyphs[name] = glyph
        metrics[name] = (strike.glyphs[name].advance * UNITS_PER_PIXEL, left)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    # The same ascent and descent in all three places a renderer may take
    # them from, and no line gap: a normal line is the strike's line height.
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    postscript = "".join(ch for ch in family if ch.isalnum()) + "-Regular"
    names = {
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{postscript};pixels of the {strike.ppem}-pixel strike",
        "fullName": family,
        "psName": postscript,
        "version": "Version 1.000",
        "description": (
            f"The {strike.ppem}-pixel bitmap strike of {_name_entry(source, 1)} "
            f"({os.path.basename(source.reader.file.name)}) drawn as squares of one pixel each"
        ),
    }
    for name_id, key in zip(KEPT_NAME_IDS, ("copyright", "designer", "vendorURL", "licenseDescription", "licenseInfoURL")):
        text = _name_entry(source, name_id)
        if text:
            names[key] = text
    builder.setupNameTable(names, mac=False)
    builder.setupOS2(
        version=4,
        usWeightClass=400,
        fsSelection=(1 << 6) | (1 << 7),  # regular; use the typographic metrics
        sTypoAscender=ascent,
        sTypoDescender=-descent,
        sTypoLineGap=0,
        usWinAscent=ascent,
        usWinDescent=descent,
        fsType=0,  # installable: the licence allows it
        achVendID="NONE",
    )
    builder.font["OS/2"].recalcUnicodeRanges(builder.font)
    builder.setupPost(keepGlyphNames=False)
    builder.setupMaxp()
    prep = builder.font["prep"] = newTable("prep")
    prep.program = Program()
    prep.program.fromAssembly(PREP)
    builder.font["maxp"].maxStackElements = PREP_STACK
    # The source's dates, not today's: the same source makes the same bytes.
    builder.font["head"].created = source["head"].created
    builder.font["head"].modified = source["head"].modified
    builder.font.recalcTimestamp = False
    return builder.font


def advances(source, strike):
    """(code point, advance) for each code point of the source whose glyph
    the strike has, sorted by code point."""
    cmap = source.getBestCmap()
    return [(cp, strike.glyphs[name].advance) for cp, name in sorted(cmap.items()) if name in strike.glyphs]


def write_table(source, source_path, ppems, out):
    """The C++ rows for forms/web/dialog_face.cpp: one strike row per strike
    and one advance row per code point of each strike."""
    strikes = [read_strike(source, ppem) for ppem in ppems]
    lines = [
        "// The dialog face's bitmap strikes: line height, ascent and the advance",
        "// width of every code point each strike has. Generated; do not edit.",
        "// Regenerate from the repository's top with:",
        f"//   /usr/bin/python3 forms/web/pixel_font.py --source {source_path} --table forms/web/dialog_face_widths.inc",
        "// Included by forms/web/dialog_face.cpp, which declares the row types.",
        "",
        "// {pixels per em, line height, ascent, advance of .notdef}",
        "constexpr StrikeRow kStrikeRows[] = {",
    ]
    for strike in strikes:
        lines.append(
            f"    {{{strike.ppem}, {strike.line_height}, {strike.ascent}, {strike.glyphs['.notdef'].advance}}},"
        )
    lines.append("};")
    for strike in strikes:
        lines += ["", f"// {{code point, advance}} in the {strike.ppem}-pixel strike, by code point.",
                  f"constexpr AdvanceRow kAdvances{strike.ppem}[] = {{"]
        lines += [f"    {{0x{cp:04X}, {advance}}}," for cp, advance in advances(source, strike)]
        lines.append("};")
    lines += ["", "constexpr StrikeAdvances kStrikeAdvances[] = {"]
    lines += [f"    {{{strike.ppem}, kAdvances{strike.ppem}}}," for strike in strikes]
    lines.append("};")
    with open(out, "w", encoding="ascii", newline="\n") as file:
        file.write("\n".join(lines) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="the bitmap font file (EBLC/EBDT)")
    parser.add_argument("--ppem", type=int, action="append", help="a strike's pixels per em")
    parser.add_argument("--family", help="the family name of the font written")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--out", help="the font to write: .ttf, or .woff2")
    target.add_argument("--table", help="the C++ table of metrics to write")
    args = parser.parse_args(argv)

    source = TTFont(args.source, lazy=False)
    try:
        if args.table:
            write_table(source, args.source, args.ppem or list(TABLE_STRIKES), args.table)
            return 0
        if not args.ppem or len(args.ppem) != 1 or not args.family:
            parser.error("--out needs one --ppem and a --family")
        strike = read_strike(source, args.ppem[0])
        font = build_font(source, strike, args.family)
        if args.out.endswith(".woff2"):
            font.flavor = "woff2"
        font.save(args.out)
    except ValueError as error:
        print(f"pixel_font.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""The dialog face's outline fonts as a browser draws them.

Serves a page with the fonts that forms/web/pixel_font.py made from
127.0.0.1, opens it in headless Chromium through chromedriver
(python3-selenium) and checks, for each label text of the calculator:

  - the span's width is the one the classic layout gives the label, and its
    height and a line's `line-height: normal` are the strike's line height;
  - the pixels drawn inside it are the strike's own: a screenshot's dark
    pixels are exactly the set pixels of the strike's bitmaps, placed at the
    pen position and the baseline, none grey.

    dialog_face_fonts_check.py FONT_DIR SOURCE_FONT OUT_DIR

FONT_DIR holds tessavo-dialog-<ppem>.woff2; SOURCE_FONT is the bitmap font
they were made from; the page and its screenshot are left in OUT_DIR.
Exits 77 (skipped) when chromium, chromedriver or selenium is missing.
"""

import json
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "forms", "web"), os.path.join(HERE, "..", "lib"),
                os.path.join(HERE, "..", "..", "scripts", "lib")]
import chromium  # noqa: E402
from checks import Checks, skip  # noqa: E402

# (text, pixels per em, width, line height): the calculator's labels at
# character height 11 (the 13-pixel strike) and the blank label at 13 (16).
LABELS = [
    ("Мощность передатчика", 13, 120, 13),
    ("Чувствительность приемника", 13, 153, 13),
    ("дБм", 13, 21, 13),
    ("Запас мощности", 13, 86, 13),
    ("Длина волны, нм", 13, 88, 13),
    ("Кол-во", 13, 34, 13),
    ("Затухание", 13, 52, 13),
    ("Результат", 13, 52, 13),
    ("Длина магистрали", 13, 96, 13),
    ("Сварные соединения", 13, 108, 13),
    ("Оптические разъемы", 13, 110, 13),
    ("Механические соединители", 13, 141, 13),
    ("OADM мультиплексор", 13, 113, 13),
    ("xWDM мультиплексор", 13, 114, 13),
    ("км.", 13, 17, 13),
    ("шт.", 13, 16, 13),
    ("дБ", 13, 13, 13),
    ("0", 13, 6, 13),
    (" ", 16, 3, 16),
    # Label1 in the larger strikes, as at 120 and 144 pixels per inch.
    ("Мощность передатчика", 16, 154, 16),
    ("Мощность передатчика", 20, 183, 20),
]

ROW_PITCH = 24  # vertical distance between the labels' lines, in CSS pixels
LEFT = 10


def page(ppems):
    faces = "\n".join(
        f'@font-face {{ font-family: "Tessavo Dialog {p}"; src: url("tessavo-dialog-{p}.woff2") format("woff2"); }}'
        for p in ppems)
    rows = []
    for i, (text, ppem, _, _) in enumerate(LABELS):
        rows.append(f'<div class="line" style="top: {10 + i * ROW_PITCH}px; font: {ppem}px \'Tessavo Dialog {ppem}\'">'
                    f'<span id="label{i}">{text}</span></div>')
    return f"""<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>Dialog face</title>
<style>
{faces}
html, body {{ margin: 0; background: #fff; color: #000; }}
.line {{ position: absolute; left: {LEFT}px; line-height: normal; white-space: pre;
         font-kerning: none; font-variant-ligatures: none; }}
</style></head>
<body>
{chr(10).join(rows)}
</body></html>
"""


# Resolves once every face has loaded (or failed to), with what each span and
# its line measure.
MEASURE = """
const done = arguments[arguments.length - 1];
const families = arguments[0];
Promise.all(families.map(f => document.fonts.load(`${f.ppem}px "${f.family}"`).then(
        list => ({family: f.family, loaded: list.length > 0}), () => ({family: f.family, loaded: false}))))
  .then(faces => document.fonts.ready.then(() => {
    const spans = [...document.querySelectorAll('span')].map(s => {
      const r = s.getBoundingClientRect();
      const line = s.parentElement.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, line_height: line.height};
    });
    done({faces, spans, ratio: window.devicePixelRatio});
  }));
"""


def decode_png(data):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG,
    as Chromium's screenshots are."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def expected_pixels(text, strike, cmap, left, top):
    """The screen pixels the strike sets for a line of text whose box starts
    at (left, top): each glyph's bitmap at the pen, its top the bearing above
    the baseline, the baseline the strike's ascent below the top."""
    pixels = set()
    pen = left
    baseline = top + strike.ascent
    for ch in text:
        bitmap = strike.glyphs[cmap[ord(ch)]]
        for r, row in enumerate(bitmap.rows):
            for c, on in enumerate(row):
                if on:
                    pixels.add((pen + bitmap.bearing_x + c, baseline - bitmap.bearing_y + r))
        pen += bitmap.advance
    return pixels


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    font_dir, source_font, out_dir = (os.path.abspath(a) for a in sys.argv[1:])
    missing = chromium.missing()
    if missing:
        skip("missing " + ", ".join(missing))
    from fontTools.ttLib import TTFont
    from pixel_font import read_strike

    ppems = sorted({ppem for _, ppem, _, _ in LABELS})
    site = os.path.join(out_dir, "site")
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    for ppem in ppems:
        font = os.path.join(font_dir, f"tessavo-dialog-{ppem}.woff2")
        if not os.path.exists(font):
            sys.exit(f"FAIL: {font} is missing: build the target dialog_face_fonts")
        shutil.copy(font, site)
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page(ppems))

    with chromium.Server(site) as server, chromium.Chromium(
            width=500, height=700, extra=("--force-device-scale-factor=1", "--hide-scrollbars"),
            prefix="dialog-face-chromium-") as browser:
        driver = browser.driver
        driver.set_script_timeout(60)
        driver.get(server.url("index.html"))  # returns once the page has loaded
        facts = driver.execute_async_script(MEASURE, [{"ppem": p, "family": f"Tessavo Dialog {p}"} for p in ppems])
        png = driver.get_screenshot_as_png()
    with open(os.path.join(out_dir, "dialog-face.png"), "wb") as f:
        f.write(png)
    with open(os.path.join(out_dir, "dialog-face.json"), "w", encoding="utf-8") as f:
        json.dump(facts, f, ensure_ascii=False, indent=1)

    checks = Checks()
    checks.check("one device pixel a CSS pixel", facts["ratio"] == 1, f"ratio {facts['ratio']}")
    for face in facts["faces"]:
        checks.check(f"{face['family']} loaded from the server", face["loaded"])

    width, height, shot = decode_png(png)
    bottom = max(s["top"] + s["height"] for s in facts["spans"])
    checks.check(f"every label inside the {width} x {height} screenshot", bottom + 4 <= height, f"bottom {bottom}")
    source = TTFont(source_font)
    cmap = source.getBestCmap()
    strikes = {ppem: read_strike(source, ppem) for ppem in ppems}
    for (text, ppem, want_width, want_height), span in zip(LABELS, facts["spans"]):
        name = f'"{text}" at {ppem} px'
        checks.check(f"{name}: {want_width} wide", span["width"] == want_width, f"{span['width']}")
        checks.check(f"{name}: {want_height} high, its line too",
                     span["height"] == want_height and span["line_height"] == want_height,
                     f"span {span['height']}, line {span['line_height']}")
        left, top = round(span["left"]), round(span["top"])
        want = expected_pixels(text, strikes[ppem], cmap, left, top)
        # The pixels around the span too: a glyph drawn off its place shows
        # there, and the lines are far enough apart to keep their own.
        dark, grey = set(), 0
        for y in range(max(0, top - 4), min(height, top + want_height + 4)):
            for x in range(max(0, left - 4), min(width, left + want_width + 4)):
                r, g, b = shot[y][x]
                level = (r + g + b) // 3
                if level < 96:
                    dark.add((x, y))
                elif level < 224:
                    grey += 1
        if want:
            checks.check(f"{name}: pixels drawn", bool(dark), "nothing dark inside the span")
        missing, extra = want - dark, dark - want
        checks.check(f"{name}: the strike's pixels exactly", not missing and not extra,
                     f"{len(missing)} missing, {len(extra)} extra of {len(want)}")
        checks.check(f"{name}: no grey edges", grey == 0, f"{grey} grey pixels")
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())

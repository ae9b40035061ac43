#!/usr/bin/env python3
"""web.pixel_font_scale: the dialog face's pixels as the window draws them,
at 1:1 and scaled down to a phone's screen.

    /usr/bin/python3 pixel_font_scale_test.py SITE_DIR

For each case below a label of the window's own kind, black on white, is put
into the window of the served page. In a 1024 px wide window the window is
drawn 1:1, and the label's pixels must be its strike's bitmaps exactly: black
where the strike sets a pixel, white elsewhere. In a 360 px wide viewport
the window is scaled down to fit (forms/web/fit_window.js), and each stem of
the strike one pixel wide must stay one stem of its scaled width: no two
neighbouring device columns fully dark along it (a rasterizer that
grid-fits the scaled outline draws the right stem of М two pixels wide), and
about as much ink across it as the stem's scaled width. The strikes'
bitmaps are read from the served fonts' outlines, their pixels as squares
(forms/web/pixel_font.py).

The engine is TESSAVO_BROWSER's (scripts/lib/browsers.py); exits 77 where
it is missing. The screenshot of a failed check is left in the temporary
folder.
"""

import bisect
import io
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import browsers  # noqa: E402
import chromium  # noqa: E402

# (strike, text): runs of М and M beside the letters they meet in the
# window's labels, and the other stems of one pixel that the same text has.
CASES = [
    (13, "ММММ Мощность Механические"),
    (13, "OADM xWDM мультиплексор мм ММ"),
    (16, "ММММ Мощность OADM xWDM мм"),
]

PHONE = (360, 740)
# A device column is fully dark from this much ink on: a stem of one strike
# pixel scaled to 0.87 covers at most 0.87 of a column, and at most that
# between two.
FULL = 0.75
# The least ink a stem leaves across its columns, as a share of its scaled
# width: less, and the stem was not drawn where the font puts it.
SEEN = 0.4
# The most ink a stem may leave across its columns, as a share of its scaled
# width: a renderer's contrast darkens the edges of a stem (Firefox's up to
# 1.8 times); a stem drawn twice is more.
WIDEST = 2.0
# A stem is looked at where it runs at least this many strike rows with
# nothing beside it: three scale to more than two device rows, so that one
# lies wholly inside the stem.
STEM_ROWS = 3
# White around the text inside the label, in CSS pixels: a stem's columns
# and their neighbours are then the label's own.
PAD = 4

PROBE = """
const [cases, pad, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
// Each case: the strike's size, the text, its line's height (the strike's
// ascent and descent, as the window's labels set it: "normal" differs by
// engine).
const client = document.querySelector('.window > .client');
document.querySelectorAll('.pixel-probe').forEach(e => e.remove());
const labels = cases.map(([ppem, text, lineHeight], i) => {
  const label = document.createElement('span');
  label.className = 'label pixel-probe';
  label.textContent = text;
  label.style.cssText = `left: 6px; top: ${6 + i * 30}px; padding: ${pad}px; z-index: 1000;
    background: #fff; color: #000;
    font: ${ppem}px/${lineHeight}px "Tessavo Dialog ${ppem}"; font-kerning: none; font-variant-ligatures: none`;
  client.appendChild(label);
  return label;
});
Promise.all(cases.map(([ppem]) => document.fonts.load(`${ppem}px "Tessavo Dialog ${ppem}"`)))
  .then(loaded => requestAnimationFrame(() => requestAnimationFrame(() => done({
    loaded: loaded.map(list => list.length > 0),
    ratio: devicePixelRatio,
    transform: document.querySelector('.window').style.transform,
    rects: labels.map(l => { const r = l.getBoundingClientRect();
                             return [r.left, r.top, r.width, r.height, l.offsetWidth]; }),
  }))));
"""


class Strike:
    """A served font's glyphs as pixel bitmaps: glyph bitmaps rasterized from
    the outlines at the strike's size, pixel centres by the non-zero rule."""

    def __init__(self, path, ppem):
        from fontTools.ttLib import TTFont

        self.font = TTFont(path)
        self.ppem = ppem
        self.upp = self.font["head"].unitsPerEm / ppem  # font units per pixel
        self.ascent = round(self.font["hhea"].ascent / self.upp)
        self.descent = round(-self.font["hhea"].descent / self.upp)
        self.cmap = self.font.getBestCmap()
        self._glyphs = {}

    def advance(self, char):
        return round(self.font["hmtx"][self.cmap[ord(char)]][0] / self.upp)

    def pixels(self, char):
        """The set pixels of CHAR as (column, row) from the pen and the
        baseline, rows counted down."""
        name = self.cmap[ord(char)]
        if name not in self._glyphs:
            from fontTools.pens.recordingPen import DecomposingRecordingPen

            pen = DecomposingRecordingPen(self.font.getGlyphSet())
            self.font.getGlyphSet()[name].draw(pen)
            contours, points = [], []
            for op, args in pen.value:
                if op == "moveTo":
                    points = [args[0]]
                elif op in ("lineTo", "qCurveTo", "curveTo"):
                    points.append(args[-1])
                elif op in ("closePath", "endPath"):
                    contours.append([(x / self.upp, y / self.upp) for x, y in points])
            found = set()
            if contours:
                xs = [x for c in contours for x, _ in c]
                ys = [y for c in contours for _, y in c]
                for row in range(-round(max(ys)), -round(min(ys))):
                    for column in range(round(min(xs)), round(max(xs))):
                        if _winding(contours, column + 0.5, -row - 0.5):
                            found.add((column, row))
            self._glyphs[name] = found
        return self._glyphs[name]

    def line(self, text):
        """The set pixels of TEXT as (column, row) from the line's top left,
        and where each glyph's pen stands."""
        pixels, pens, pen = set(), [], 0
        for char in text:
            pens.append(pen)
            pixels |= {(pen + c, self.ascent + r) for c, r in self.pixels(char)}
            pen += self.advance(char)
        return pixels, pens


def _winding(contours, x, y):
    total = 0
    for contour in contours:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if y0 <= y < y1 and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                total += 1
            elif y1 <= y < y0 and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                total -= 1
    return total != 0


def single_stems(pixels):
    """The stems one pixel wide of a line's pixels: (column, first row, end
    row) of each vertical run of at least STEM_ROWS pixels with two clear
    columns either side, so that nothing else lies within a device pixel of
    it at the phone's scale."""
    stems = []
    for column in sorted({c for c, _ in pixels}):
        run = []
        for row in range(min(r for _, r in pixels), max(r for _, r in pixels) + 2):
            if (column, row) in pixels and not any((column + d, row) in pixels for d in (-2, -1, 1, 2)):
                run.append(row)
                continue
            if len(run) >= STEM_ROWS:
                stems.append((column, run[0], run[-1] + 1))
            run = []
    return stems


class Shot:
    """A screenshot's darkness, 0 for white to 1 for black, by device pixel."""

    def __init__(self, png):
        from PIL import Image

        self.image = Image.open(io.BytesIO(png)).convert("L")
        self.width, self.height = self.image.size
        self.data = self.image.load()

    def dark(self, x, y):
        return (255 - self.data[x, y]) / 255


def screenshot(browser):
    """The viewport as PNG bytes (the frame's part where the page is in one)."""
    with tempfile.NamedTemporaryFile(suffix=".png") as file:
        browser.screenshot(file.name)
        return file.read()


def settled_screenshot(browser, rects, timeout=30):
    """A screenshot once the labels show ink and two shots in a row agree:
    a screenshot may come before the page's paint has reached the screen."""
    from selenium.webdriver.support.ui import WebDriverWait

    state = {"last": None}

    def painted(_):
        png = screenshot(browser)
        shot = Shot(png)
        inked = all(any(shot.dark(x, y) > 0.5 for x in range(int(left), min(shot.width, int(left + width)))
                        for y in range(int(top), min(shot.height, int(top + height))))
                    for left, top, width, height, _ in rects)
        same = state["last"] is not None and state["last"].image.tobytes() == shot.image.tobytes()
        state["last"] = shot
        return shot if inked and same else False

    return WebDriverWait(browser.driver, timeout, poll_frequency=0.1).until(
        painted, "the labels never showed, or the screen never settled")


def probe(browser, url, phone, strikes):
    if phone:
        browser.set_viewport(*PHONE)
    else:
        browser.clear_viewport()
    browser.open(url)
    chromium.wait_ready(browser.driver)
    browser.driver.set_script_timeout(60)
    cases = [[ppem, text, strikes[ppem].ascent + strikes[ppem].descent] for ppem, text in CASES]
    facts = browser.driver.execute_async_script(PROBE, cases, PAD)
    return facts, settled_screenshot(browser, facts["rects"])


def check_one_to_one(facts, shot, strikes, failures):
    if facts["transform"]:
        failures.append(f"1:1: the window is transformed ({facts['transform']}) at the full window's width")
        return
    for (ppem, text), (left, top, width, height, _) in zip(CASES, facts["rects"]):
        strike = strikes[ppem]
        pixels, pens = strike.line(text)
        want = (pens[-1] + strike.advance(text[-1]) + 2 * PAD, strike.ascent + strike.descent + 2 * PAD)
        name = f'1:1 "{text}" at {ppem}'
        if (left, top) != (round(left), round(top)) or (width, height) != want:
            failures.append(f"{name}: the label at {left},{top} is {width} x {height}, "
                            f"not {want[0]} x {want[1]} on whole pixels")
            continue
        wrong = [(x, y) for y in range(height) for x in range(width)
                 if shot.data[left + x, top + y] != (0 if (x - PAD, y - PAD) in pixels else 255)]
        if wrong:
            x, y = wrong[0]
            failures.append(f"{name}: {len(wrong)} of {width * height} pixels are not the strike's, the first at "
                            f"{x},{y} in the label: {shot.data[left + x, top + y]} where the strike has "
                            f"{'ink' if (x - PAD, y - PAD) in pixels else 'none'}")


def check_phone(facts, shot, strikes, failures):
    _, _, width, _, layout_width = facts["rects"][0]
    scale = width / layout_width
    if not facts["transform"] or not 0.8 < scale < 0.95:
        failures.append(f"phone: the window is not scaled to fit ({facts['transform']!r}, labels at {scale})")
        return
    for (ppem, text), (left, top, _, _, _) in zip(CASES, facts["rects"]):
        strike = strikes[ppem]
        pixels, pens = strike.line(text)
        stems = single_stems(pixels)
        if not stems:
            failures.append(f'phone "{text}" at {ppem}: no stem of one pixel in the text')
        for column, first, end in stems:
            char = text[bisect.bisect_right(pens, column) - 1]
            x0 = left + (PAD + column) * scale
            # The device rows wholly inside the stem.
            rows = range(math.ceil(top + (PAD + first) * scale), math.floor(top + (PAD + end) * scale))
            # The stem's columns, and one more each side for a glyph placed
            # at a whole pixel or a stem moved by a hinter.
            columns = range(int(x0) - 1, int(x0 + scale) + 2)
            profile = [sum(shot.dark(x, y) for y in rows) / max(1, len(rows)) for x in columns]
            ink = sum(profile)
            name = (f'phone "{text}" at {ppem}: the stem of "{char}" at column {column} of the line, '
                    f"device x {x0:.2f}, columns {columns.start}-{columns.stop - 1} "
                    f"{' '.join(f'{d:.2f}' for d in profile)}")
            if not rows:
                failures.append(f"{name}: no device row lies wholly inside it")
            elif any(a >= FULL and b >= FULL for a, b in zip(profile, profile[1:])):
                failures.append(f"{name}: two neighbouring columns fully dark")
            elif not SEEN * scale <= ink <= WIDEST * scale:
                failures.append(f"{name}: ink {ink:.2f} device pixels wide, not {scale:.2f}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    site = sys.argv[1]
    browsers.skip_unless_available()
    strikes = {ppem: Strike(os.path.join(site, "fonts", f"tessavo-dialog-{ppem}.woff2"), ppem)
               for ppem in sorted({ppem for ppem, _ in CASES})}
    failures = []
    with chromium.Server(site) as server, browsers.Browser(lang="ru-RU") as browser:
        for phone, check in ((False, check_one_to_one), (True, check_phone)):
            facts, shot = probe(browser, server.url("index.html"), phone, strikes)
            if facts["ratio"] != 1:
                failures.append(f"a device pixel is {facts['ratio']} CSS pixels, not 1")
                break
            if not all(facts["loaded"]):
                failures.append(f"the dialog face did not load: {facts['loaded']}")
                break
            before = len(failures)
            check(facts, shot, strikes, failures)
            if len(failures) > before:
                path = os.path.join(tempfile.gettempdir(),
                                    f"pixel_font_scale-{browser.engine}-{'phone' if phone else 'full'}.png")
                shot.image.save(path)
                failures.append(f"(the screenshot: {path})")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"web.pixel_font_scale ({browser.engine}): the strikes' pixels exactly at 1:1, "
          "and every stem of one pixel single where the window is scaled to a phone")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes the site's icons from the program's icon (calc/resources/tessavo.png,
160 x 101): the picture centred on a transparent square, at the sizes the
page and its web manifest name.

    python3 make_icons.py SOURCE.png OUTPUT_DIR

Writes icon-16.png (the caption bar), icon-192.png and icon-512.png (the
manifest), and favicon.ico (16 and 32 pixels: a tab's sizes). The picture is wider
than tall, so it fills the square's width less a margin and sits in the
middle of its height.
"""

import io
import sys
from pathlib import Path

from PIL import Image

# Share of the square's side the picture spans: a small margin keeps it clear
# of the rounded corners some launchers cut.
FILL = 0.92


def square(picture, side):
    """The picture scaled to fit the square of the given side and centred on it."""
    scale = min(side * FILL / picture.width, side * FILL / picture.height)
    # At least one pixel of margin even at 16 px, where FILL leaves none.
    width = max(1, min(side, round(picture.width * scale)))
    height = max(1, min(side, round(picture.height * scale)))
    scaled = picture.resize((width, height), Image.LANCZOS)
    canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    canvas.paste(scaled, ((side - width) // 2, (side - height) // 2))
    return canvas


def save_png(image, path):
    """Saves as an 8-bit palette with transparency, or in full colour where
    that is smaller (the 16-pixel icon). The picture is a 160-pixel drawing
    scaled up, its colours few: a palette keeps the 512-pixel icon at about
    a fifth of its full-colour size, and a page's icons are part of what a
    first visit downloads."""
    palette = io.BytesIO()
    image.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).save(
        palette, format="PNG", optimize=True)
    full = io.BytesIO()
    image.save(full, format="PNG", optimize=True)
    path.write_bytes(min(palette.getvalue(), full.getvalue(), key=len))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source = Image.open(argv[1]).convert("RGBA")
    out = Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for side in (16, 192, 512):
        save_png(square(source, side), out / f"icon-{side}.png")
    square(source, 32).save(out / "favicon.ico", sizes=[(16, 16), (32, 32)])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

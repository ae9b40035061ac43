#!/usr/bin/env python3
"""Joins the density tests' screenshots of the two toolkits into one picture
per density: the Qt window on the left, the Win32 window on the right.

  side_by_side.py FOLDER

FOLDER holds density-TAG-qt.bmp and density-TAG-win32.bmp (the builds'
WINDOW_SCREENSHOT_DIR); each TAG that has both becomes density-TAG.png there.
Python's standard library only.
"""

import glob
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xwd_image import write_png  # noqa: E402

GAP = 16
BACKGROUND = (255, 255, 255)


def read_bmp(path):
    """Returns (width, height, rows) of an uncompressed 24- or 32-bit BMP,
    rows top down, each a list of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise SystemExit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    # 0: BI_RGB; 3: BI_BITFIELDS, which Qt writes with the usual BGRA masks.
    if bits not in (24, 32) or compression not in (0, 3):
        raise SystemExit(f"{path}: {bits}-bit BMP of compression {compression} is not read here")
    top_down = height < 0
    height = abs(height)
    size = bits // 8
    stride = (width * size + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + y * stride
        row = [(data[start + x * size + 2], data[start + x * size + 1], data[start + x * size])
               for x in range(width)]
        rows.append(row)
    if not top_down:
        rows.reverse()
    return width, height, rows


def join(left, right):
    (lw, lh, lrows), (rw, rh, rrows) = left, right
    height = max(lh, rh)
    rows = []
    for y in range(height):
        row = lrows[y] if y < lh else [BACKGROUND] * lw
        row = row + [BACKGROUND] * GAP
        row = row + (rrows[y] if y < rh else [BACKGROUND] * rw)
        rows.append(row)
    return lw + GAP + rw, height, rows


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    folder = argv[1]
    made = 0
    for qt in sorted(glob.glob(os.path.join(folder, "density-*-qt.bmp"))):
        tag = os.path.basename(qt)[len("density-"):-len("-qt.bmp")]
        win32 = os.path.join(folder, f"density-{tag}-win32.bmp")
        if not os.path.exists(win32):
            continue
        out = os.path.join(folder, f"density-{tag}.png")
        write_png(out, *join(read_bmp(qt), read_bmp(win32)))
        print(out)
        made += 1
    if made == 0:
        raise SystemExit(f"{folder}: no pair of density-TAG-qt.bmp and density-TAG-win32.bmp")


if __name__ == "__main__":
    main(sys.argv)

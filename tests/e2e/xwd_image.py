#!/usr/bin/env python3
"""Reads a window dump of `xwd` (ZPixmap, 24 or 32 bits per pixel, as Xvfb
gives it) and answers what the end-to-end test asks of a screenshot.

  xwd_image.py count DUMP R G B     how many pixels have exactly this colour
  xwd_image.py differ DUMP1 DUMP2   how many pixels differ between two dumps
  xwd_image.py png DUMP OUT.png [X Y W H]
                                    the dump, or a rectangle of it, as a PNG file
"""

import struct
import sys
import zlib

HEADER_FIELDS = (
    "header_size file_version pixmap_format pixmap_depth pixmap_width pixmap_height xoffset byte_order "
    "bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel bytes_per_line visual_class red_mask green_mask "
    "blue_mask bits_per_rgb colormap_entries ncolors window_width window_height window_x window_y "
    "window_bdrwidth"
).split()
ZPIXMAP = 2


def read(path):
    """Returns (width, height, rows), each row a list of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    h = dict(zip(HEADER_FIELDS, struct.unpack(">25I", data[:100])))
    if h["pixmap_format"] != ZPIXMAP or h["bits_per_pixel"] not in (24, 32):
        raise SystemExit(f"{path}: unsupported dump (format {h['pixmap_format']}, {h['bits_per_pixel']} bpp)")
    offset = h["header_size"] + h["ncolors"] * 12
    bpp = h["bits_per_pixel"] // 8
    order = "little" if h["byte_order"] == 0 else "big"
    masks = [h["red_mask"], h["green_mask"], h["blue_mask"]]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    width, height = h["pixmap_width"], h["pixmap_height"]
    rows = []
    for y in range(height):
        line = data[offset + y * h["bytes_per_line"]: offset + y * h["bytes_per_line"] + width * bpp]
        row = []
        for x in range(width):
            v = int.from_bytes(line[x * bpp:(x + 1) * bpp], order)
            row.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
        rows.append(row)
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) == 6 and argv[1] == "count":
        _, _, rows = read(argv[2])
        colour = tuple(int(v) for v in argv[3:6])
        print(sum(px == colour for row in rows for px in row))
    elif len(argv) == 4 and argv[1] == "differ":
        w1, h1, a = read(argv[2])
        w2, h2, b = read(argv[3])
        if (w1, h1) != (w2, h2):
            print(w1 * h1)
        else:
            print(sum(p != q for ra, rb in zip(a, b) for p, q in zip(ra, rb)))
    elif argv[1:2] == ["png"] and len(argv) in (4, 8):
        w, h, rows = read(argv[2])
        if len(argv) == 8:
            x, y, cw, ch = (int(v) for v in argv[4:8])
            x, y = max(0, x), max(0, y)
            cw, ch = min(cw, w - x), min(ch, h - y)
            rows = [row[x:x + cw] for row in rows[y:y + ch]]
            w, h = cw, ch
        write_png(argv[3], w, h, rows)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env python3
"""Converts the program's picture (an 8-bit palette PNG) into a Windows icon
with one image of the same size in 256 colours:

    python3 png_to_ico.py tessavo.png tessavo.ico

Only the standard library is used. The icon holds a device-independent
bitmap, as the classic desktop's icons do (no PNG inside), so that every
version of Windows reads it.
"""

import struct
import sys
import zlib


def read_palette_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, palette, alpha = 8, b"", None, b""
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour_type, interlace) != (8, 3, 0):
                raise SystemExit(f"{path}: an 8-bit palette picture without interlace is needed")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        kind, cur = line[0], bytearray(line[1:])
        for x in range(width):
            a = cur[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if kind == 1:
                cur[x] = (cur[x] + a) & 255
            elif kind == 2:
                cur[x] = (cur[x] + b) & 255
            elif kind == 3:
                cur[x] = (cur[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[x] = (cur[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(cur))
        prev = cur
    transparent = {i for i, a in enumerate(alpha) if a == 0}
    return width, height, palette, rows, transparent


def write_ico(path, width, height, palette, rows, transparent):
    palette = (palette + [(0, 0, 0)] * 256)[:256]
    xor_stride = (width + 3) // 4 * 4
    and_stride = ((width + 31) // 32) * 4
    pixels = b"".join(row + b"\0" * (xor_stride - width) for row in reversed(rows))
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(and_stride)
        for x, index in enumerate(row):
            if index in transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    # The DIB of an icon counts the mask's rows in its height.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 8, 0, len(pixels) + len(mask), 0, 0, 256, 0)
    image = header + colours + pixels + bytes(mask)
    # Widths and heights of 256 and more are written as 0.
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 8, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, 1) + entry + image)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: png_to_ico.py PICTURE.png ICON.ico")
    write_ico(sys.argv[2], *read_palette_png(sys.argv[1]))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's icon, tessavo.png: 160 by 101 pixels, 8-bit palette.

The picture: a transmitter on the left sends light through a fibre that
loops across the picture to a receiver on the right; below it, the power
along the line falls in steps, the link budget as a staircase, and stays
above the dashed sensitivity line.

Only the standard library is used, so the picture is the same wherever the
script runs:  python3 draw_icon.py [output.png]
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 160, 101


class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.px = [[list(colour) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            p = self.px[y][x]
            a = min(alpha, 1.0)
            for i in range(3):
                p[i] = p[i] * (1 - a) + colour[i] * a

    def fill_rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, colour, alpha)

    def rounded_rect(self, x0, y0, x1, y1, r, colour):
        # Coverage by 4x4 supersampling keeps the corners smooth.
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                        cx = min(max(px, x0 + r), x1 - r)
                        cy = min(max(py, y0 + r), y1 - r)
                        if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                            hits += 1
                self.blend(x, y, colour, hits / 16)

    def disc(self, cx, cy, r, colour, soft=1.0):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, max(0.0, min(1.0, (r - d) / soft + 0.5)))

    def stroke(self, points, width, colour, alpha=1.0):
        # Distance from each pixel to the polyline, anti-aliased over a pixel.
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys) - width - 2)), min(self.h, int(max(ys) + width + 3))):
            for x in range(max(0, int(min(xs) - width - 2)), min(self.w, int(max(xs) + width + 3))):
                px, py = x + 0.5, y + 0.5
                best = 1e9
                for (ax, ay), (bx, by) in zip(points, points[1:]):
                    dx, dy = bx - ax, by - ay
                    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
                    best = min(best, math.hypot(px - ax - t * dx, py - ay - t * dy))
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, width / 2 - best + 0.5)))


def draw():
    c = Canvas(WIDTH, HEIGHT, (0, 0, 0))
    # Night-blue background, lighter towards the top.
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        c.fill_rect(0, y, WIDTH, y + 1, (int(28 + 20 * (1 - t)), int(44 + 36 * (1 - t)), int(84 + 60 * (1 - t))))

    # The fibre: a glow, then the core, in a gentle wave from box to box.
    fibre = [(30 + i * 1.0, 34 + 9 * math.sin(i / 100 * 2 * math.pi)) for i in range(0, 101)]
    c.stroke(fibre, 7, (255, 170, 40), 0.25)
    c.stroke(fibre, 3.2, (255, 196, 70))
    c.stroke(fibre, 1.2, (255, 244, 200))

    # Transmitter and receiver, with a red and a green lamp.
    c.rounded_rect(6, 22, 32, 46, 4, (196, 204, 216))
    c.rounded_rect(8, 24, 30, 44, 3, (120, 132, 150))
    c.disc(19, 34, 5, (255, 72, 40))
    c.disc(19, 34, 2.2, (255, 220, 200))
    c.rounded_rect(128, 22, 154, 46, 4, (196, 204, 216))
    c.rounded_rect(130, 24, 152, 44, 3, (120, 132, 150))
    c.disc(141, 34, 5, (40, 200, 90))
    c.disc(141, 34, 2.2, (210, 255, 220))

    # The budget: power falling in steps along the line, above the
    # receiver's sensitivity (dashed), with the margin left over in green.
    base = 92
    sensitivity = 84
    levels = [60, 64, 67, 70, 72, 76]
    for i, level in enumerate(levels):
        x0 = 14 + i * 22
        c.fill_rect(x0, level, x0 + 18, base, (90, 150, 230))
        c.fill_rect(x0, level, x0 + 18, level + 2, (170, 210, 255))
    c.fill_rect(14 + 6 * 22, 78, 14 + 6 * 22 + 8, sensitivity, (40, 200, 90))
    for x in range(8, 152, 6):
        c.fill_rect(x, sensitivity, x + 3, sensitivity + 1, (255, 96, 80))
    c.fill_rect(8, base, 152, base + 1, (200, 210, 225))
    return c


def quantise(canvas, colours=256):
    """Median cut over the picture's own colours: at most `colours` entries."""
    pixels = [tuple(max(0, min(255, int(round(v)))) for v in p) for row in canvas.px for p in row]
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    boxes = [list(counts)]
    while len(boxes) < colours:
        # Split the box with the widest channel range that can still split.
        best, best_range, best_channel = None, 0, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ch in range(3):
                values = [p[ch] for p in box]
                span = max(values) - min(values)
                if span > best_range:
                    best, best_range, best_channel = i, span, ch
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda p: p[best_channel])
        total = sum(counts[p] for p in box)
        acc, cut = 0, 1
        for j, p in enumerate(box):
            acc += counts[p]
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    lookup = {}
    for box in boxes:
        weight = sum(counts[p] for p in box)
        mean = tuple(int(round(sum(p[ch] * counts[p] for p in box) / weight)) for ch in range(3))
        for p in box:
            lookup[p] = len(palette)
        palette.append(mean)
    indices = [lookup[p] for p in pixels]
    return palette, indices


def write_png(path, width, height, palette, indices):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tessavo.png"
    palette, indices = quantise(draw())
    write_png(out, WIDTH, HEIGHT, palette, indices)
    print(f"{out}: {WIDTH}x{HEIGHT}, {len(palette)} colours")


if __name__ == "__main__":
    main()

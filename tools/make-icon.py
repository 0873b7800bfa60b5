#!/usr/bin/env python3
"""Draws the program's icon: a clipboard with a Cyrillic letter on it, at
every size Windows asks for from 100 % to 200 % scaling (16 to 64 pixels for
the window, taskbar and notification area, 256 for Explorer), in 32-bit
colour with alpha. Writes src/shell/cpcorrector.ico.

The drawing is made in a 32-unit square. Rectangles are snapped to whole
pixels at each size, so that edges stay sharp on small icons; the letter's
strokes are antialiased by sampling each pixel several times."""
import math, struct, sys, zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]

INK = (40, 32, 20)
BOARD = (176, 124, 56)
PAPER = (255, 255, 255)
PAPER_EDGE = (128, 128, 128)
CLIP = (200, 200, 200)
CLIP_HOLE = (110, 110, 110)
LETTER = (0, 70, 200)
LINE = (150, 150, 150)
RED = (220, 30, 30)


def layers(size):
    """The shapes at one size, bottom first: each a test of whether a point
    (in pixels) is inside, and a colour."""
    k = size / 32
    edge = max(1, round(k * 0.75))
    shapes = []

    def rounded(a0, b0, a1, b1, colour, r):
        def inside(x, y):
            if not (a0 <= x < a1 and b0 <= y < b1):
                return False
            dx = max(a0 + r - x, 0, x - (a1 - r))
            dy = max(b0 + r - y, 0, y - (b1 - r))
            return dx * dx + dy * dy <= r * r
        shapes.append((inside, colour, (a0, b0, a1, b1)))

    def rect(x0, y0, x1, y1, colour, outline=None, radius=0.0):
        a0, b0, a1, b1 = (round(v * k) for v in (x0, y0, x1, y1))
        r = radius * k if size >= 32 else 0.0          # no rounding that a small icon would blur
        if outline:
            rounded(a0, b0, a1, b1, outline, r)
            rounded(a0 + edge, b0 + edge, a1 - edge, b1 - edge, colour, max(0.0, r - edge))
        else:
            rounded(a0, b0, a1, b1, colour, r)

    def stroke(points, width, colour):
        # A thick polyline in units, with round ends.
        w = max(1.2, width * k) / 2
        pts = [(x * k, y * k) for x, y in points]
        segments = list(zip(pts, pts[1:]))
        def inside(x, y):
            for (ax, ay), (bx, by) in segments:
                vx, vy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy or 1)))
                if (x - ax - t * vx) ** 2 + (y - ay - t * vy) ** 2 <= w * w:
                    return True
            return False
        xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
        shapes.append((inside, colour, (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w)))

    rect(4, 3, 28, 32, BOARD, INK, radius=2.5)                  # the board
    rect(7, 7, 25, 29, PAPER, PAPER_EDGE)                        # the paper
    rect(11, 0, 21, 6, CLIP, INK, radius=1.5)                    # the clip
    rect(14, 1.5, 18, 3, CLIP_HOLE)
    # "Я": the bowl, the stem on the right, the leg to the lower left.
    bowl = [(19, 11)] + [(15.2 - 2.6 * math.sin(a * math.pi / 8), 13 - 2.0 * math.cos(a * math.pi / 8))
                         for a in range(9)] + [(19, 15)]
    stroke(bowl, 1.9, LETTER)
    stroke([(19, 11), (19, 19.5)], 1.9, LETTER)
    stroke([(16.8, 15), (12.2, 19.5)], 1.9, LETTER)
    if size >= 24:                                               # lines of text
        rect(10, 22, 22, 23, LINE)
        rect(10, 25, 22, 26, LINE)
        rect(10, 22, 14, 23, RED)
    else:
        rect(10, 22.5, 22, 24, LINE)
        rect(10, 22.5, 14, 24, RED)
    return shapes


def draw(size):
    """Straight (not premultiplied) RGBA rows, top first."""
    samples = 8 if size <= 64 else 3
    shapes = layers(size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            count = r = g = b = 0
            candidates = [(inside, c) for inside, c, (a0, b0, a1, b1) in shapes
                          if a0 - 1 <= x <= a1 and b0 - 1 <= y <= b1]
            for sy in range(samples):
                for sx in range(samples):
                    px, py = x + (sx + 0.5) / samples, y + (sy + 0.5) / samples
                    for inside, colour in reversed(candidates):
                        if inside(px, py):
                            count += 1
                            r += colour[0]; g += colour[1]; b += colour[2]
                            break
            total = samples * samples
            row.append((r // count, g // count, b // count, round(255 * count / total)) if count else (0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(rows):
    # A DIB with twice the height (colour, then the AND mask), bottom-up rows.
    size = len(rows)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


# 256 pixels as PNG, as Windows Vista and later read it; the rest as bitmaps,
# which every Windows reads.
images = [png(draw(s)) if s == 256 else bitmap(draw(s)) for s in SIZES]
offset = 6 + 16 * len(images)
directory = struct.pack("<HHH", 0, 1, len(images))
for size, image in zip(SIZES, images):
    directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
with open(sys.argv[1] if len(sys.argv) > 1 else "src/shell/cpcorrector.ico", "wb") as out:
    out.write(directory + b"".join(images))

#!/usr/bin/env python3
"""Draws the program's icon, 32 x 32 in the 16 standard colours: a clipboard
with a Cyrillic letter on it. Writes src/shell/cpcorrector.ico."""
import struct, sys

PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
BLACK, OLIVE, SILVER, GRAY, BLUE, WHITE, RED = 0, 3, 7, 8, 12, 15, 9

pixels = [[None] * 32 for _ in range(32)]  # None: transparent

def fill(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour

def frame(x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        pixels[y0][x] = pixels[y1][x] = colour
    for y in range(y0, y1 + 1):
        pixels[y][x0] = pixels[y][x1] = colour

fill(4, 3, 27, 31, OLIVE); frame(4, 3, 27, 31, BLACK)        # the board
fill(7, 7, 24, 28, WHITE); frame(7, 7, 24, 28, GRAY)         # the paper
fill(11, 0, 20, 5, SILVER); frame(11, 0, 20, 5, BLACK)       # the clip
fill(14, 1, 17, 2, GRAY)

LETTER = ["  ######",
          " ##   ##",
          " ##   ##",
          " ##   ##",
          "  #######",
          "    ## ##",
          "   ##  ##",
          "  ##   ##",
          " ##    ##"]
for row, line in enumerate(LETTER):
    for col, ch in enumerate(line):
        if ch == "#":
            pixels[10 + row][11 + col] = BLUE
for y in (22, 25):                                           # lines of text
    fill(10, y, 21, y, GRAY)
fill(10, 22, 13, 22, RED)

xor = bytearray()
mask = bytearray()
for y in reversed(range(32)):                                # bottom-up rows
    row = [0 if p is None else p for p in pixels[y]]
    xor += bytes(row[x] << 4 | row[x + 1] for x in range(0, 32, 2))
    bits = 0
    for x in range(32):
        bits = bits << 1 | (pixels[y][x] is None)
    mask += struct.pack(">I", bits)

palette = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0) for c in PALETTE)
header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
image = header + palette + bytes(xor) + bytes(mask)
icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22) + image
with open(sys.argv[1] if len(sys.argv) > 1 else "src/shell/cpcorrector.ico", "wb") as out:
    out.write(icon)

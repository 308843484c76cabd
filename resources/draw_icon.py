#!/usr/bin/env python3
"""Draws SSAVERICON: a cube seen from above one corner, the shape a saver
with six pictures turns. Writes saver.ico, one 32 x 32 image in the 16
standard colours, with everything outside the cube transparent.

Run it from this folder to make saver.ico again after changing the drawing."""
import struct

SIZE = 32
# The 16 standard colours, as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, DARK_GREEN, DARK_BLUE, YELLOW, BLUE, CYAN, WHITE = 0, 2, 4, 11, 12, 14, 15

# The cube's corners at pixel centres (x to the right, y downwards).
TOP, LEFT, RIGHT, CENTRE = (16, 2), (3, 9), (29, 9), (16, 16)
LOW_LEFT, LOW_RIGHT, BOTTOM = (3, 23), (29, 23), (16, 30)
FACES = [  # polygon, fill colour
    ([TOP, RIGHT, CENTRE, LEFT], YELLOW),
    ([LEFT, CENTRE, BOTTOM, LOW_LEFT], BLUE),
    ([CENTRE, RIGHT, LOW_RIGHT, BOTTOM], DARK_BLUE),
]
OUTLINE = [TOP, RIGHT, LOW_RIGHT, BOTTOM, LOW_LEFT, LEFT]
SAMPLES = [(0, 0), (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5)]
EDGES = [(TOP, RIGHT), (RIGHT, CENTRE), (CENTRE, LEFT), (LEFT, TOP), (LEFT, LOW_LEFT),
         (LOW_LEFT, BOTTOM), (BOTTOM, LOW_RIGHT), (LOW_RIGHT, RIGHT), (CENTRE, BOTTOM)]


def inside(poly, px, py):
    """Even-odd test of a point against a polygon."""
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def line(pixels, a, b, colour):
    steps = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
    for i in range(steps + 1):
        x = round(a[0] + (b[0] - a[0]) * i / steps)
        y = round(a[1] + (b[1] - a[1]) * i / steps)
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour


def draw():
    pixels = [[None] * SIZE for _ in range(SIZE)]  # None: transparent
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside(OUTLINE, x, y):
                continue
            # A pixel of the cube takes the colour of the face that holds its
            # centre, or else of one that touches a corner; the edges are
            # drawn over the seams.
            for samples in SAMPLES[:1], SAMPLES[1:]:
                touching = [c for poly, c in FACES
                            if any(inside(poly, x + dx, y + dy) for dx, dy in samples)]
                if touching:
                    pixels[y][x] = touching[0]
                    break
    # A small sun and hill on the top face, a picture on the cube.
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - 19) ** 2 + (y - 8) ** 2 <= 3 and pixels[y][x] == YELLOW:
                pixels[y][x] = WHITE
            if (x - 13) ** 2 * 0.5 + (y - 13) ** 2 <= 4 and pixels[y][x] == YELLOW:
                pixels[y][x] = DARK_GREEN
    for a, b in EDGES:
        line(pixels, a, b, BLACK)
    line(pixels, (5, 12), (5, 21), CYAN)  # light along the left face's edge
    # Close the gaps the rounded edges leave between outline and faces.
    for row in pixels:
        opaque = [x for x, p in enumerate(row) if p is not None]
        for x in range(opaque[0], opaque[-1] + 1) if opaque else ():
            if row[x] is None:
                row[x] = row[x - 1] if row[x - 1] != BLACK else row[x + 1]
    return pixels


def ico(pixels):
    rows = b""
    mask = b""
    for y in reversed(range(SIZE)):  # bottom-up rows
        nibbles = [(p if p is not None else 0) for p in pixels[y]]
        rows += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if pixels[y][x] is None else 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(rows) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + rows + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open("saver.ico", "wb") as f:
        f.write(ico(draw()))

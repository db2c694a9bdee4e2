"""Marks and small pictures: marker sheet 8011, number marks 8020, the hex
mask 155, building overlays 8010, the HQ map's colour strip, labelIn.bmp and
the two editor pictures.
"""

import math

import numpy as np

from canvas import Canvas, dilate
from hexgeom import hex_mask
from palette import PAL, nearest_grey

OUT = PAL.OUTLINE
WHITE = PAL.WHITE

# A 3 x 5 pixel font for the count digits ('#' = ink).
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "##."],
}


def text_pixels(text):
    """(x, y) ink pixels of a string in the digit font, 1 pixel apart."""
    pts = []
    x0 = 0
    for ch in text:
        for y, row in enumerate(DIGITS[ch]):
            for x, c in enumerate(row):
                if c == "#":
                    pts.append((x0 + x, y))
        x0 += 4
    return pts, x0 - 1


def digit_badge(n, fill=OUT, ink=WHITE):
    """12 x 12 cell: a dark rounded badge with the number n (1-10) in white."""
    a = np.zeros((12, 12), dtype=np.uint8)
    pts, w = text_pixels(str(n))
    bw = w + 4
    x0 = 11 - bw
    a[2:11, x0:11] = fill
    for x, y in ((x0, 2), (10, 2), (x0, 10), (10, 10)):
        a[y, x] = 0
    for x, y in pts:
        a[4 + y, x0 + 2 + x] = ink
    return a


def count_badge(n, fill=OUT, ink=WHITE):
    """12 x 12 cell of the map's count digit, drawn at (+20, +16) of a 32-pixel
    hex: a dark badge with the number n (1-10) in white, in the cell's top
    seven rows and columns 0-8, so that every pixel lies inside the hex, a
    pixel clear of the movement-range outline's two-pixel border, and none
    in the hexes below, which are drawn after it."""
    a = np.zeros((12, 12), dtype=np.uint8)
    pts, w = text_pixels(str(n))
    x1 = 8
    x0 = x1 - (w + 1)
    a[0:7, x0:x1 + 1] = fill
    for x, y in ((x0, 0), (x1, 0), (x0, 6), (x1, 6)):
        a[y, x] = 0
    for x, y in pts:
        a[1 + y, x0 + 1 + x] = ink
    return a


def state_mark():
    """16 x 12: a small warning triangle."""
    c = Canvas(16, 12)
    c.poly([(8, 0), (15.5, 11.5), (0.5, 11.5)], OUT)
    c.poly([(8, 2.2), (13.6, 10.6), (2.4, 10.6)], PAL.fire[5])
    c.rect(7, 4, 2, 4, OUT)
    c.rect(7, 9, 2, 1, OUT)
    return c.array()


def crosshair(s, colour):
    """A ring with four ticks, light line inside a dark border."""
    c = Canvas(s, s)
    k = s / 32.0
    cx = cy = s / 2.0
    r = 11.5 * k
    ring = Canvas(s, s)
    ring.ellipse(cx, cy, r + 0.8, r + 0.8, 1)
    ring.ellipse(cx, cy, r - 0.8, r - 0.8, 0)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        a0 = (cx + dx * (r + 3 * k), cy + dy * (r + 3 * k))
        a1 = (cx + dx * 4 * k, cy + dy * 4 * k)
        ring.line([a0, a1], 1.2 if s == 32 else 1, 1)
    m = ring.a != 0
    hm = np.ones((s, s), bool)
    line = m
    border = dilate(line, diagonal=True) & ~line
    a = np.zeros((s, s), dtype=np.uint8)
    a[border] = OUT
    a[line] = colour
    return a


def hex_outline(s):
    m = hex_mask(s)
    inner = m.copy()
    # pixels of the hex whose 4-neighbour is outside: the outer ring
    pad = np.pad(m, 1)
    inside4 = pad[:-2, 1:-1] & pad[2:, 1:-1] & pad[1:-1, :-2] & pad[1:-1, 2:]
    ring = m & ~inside4
    a = np.zeros((s, s), dtype=np.uint8)
    a[ring] = WHITE
    if s == 32:
        rest = m & ~ring
        pad = np.pad(rest, 1)
        in2 = pad[:-2, 1:-1] & pad[2:, 1:-1] & pad[1:-1, :-2] & pad[1:-1, 2:]
        a[rest & ~in2] = OUT
    return a


def mesh(s):
    """Checker of shadow pixels inside the hex; everything else 255 (the
    mesh is drawn with key 255)."""
    m = hex_mask(s)
    ys, xs = np.mgrid[0:s, 0:s]
    a = np.full((s, s), 255, dtype=np.uint8)
    a[m & ((xs + ys) % 2 == 0)] = PAL.SHADOW
    return a


def solid_mask(s, inside=255):
    a = np.zeros((s, s), dtype=np.uint8)
    a[hex_mask(s)] = inside
    return a


def marker_sheet():
    """Resource 8011, 136 x 76, at the rectangles the game reads."""
    a = np.zeros((76, 136), dtype=np.uint8)

    def put(x, y, cell):
        h, w = cell.shape
        a[y:y + h, x:x + w] = cell

    for n in range(1, 11):
        put(12 * (n - 1), 0, count_badge(n))
    put(120, 0, state_mark())
    put(0, 12, crosshair(32, WHITE))
    put(64, 12, crosshair(16, WHITE))
    put(32, 12, crosshair(32, 249))
    put(80, 12, crosshair(16, 249))
    put(0, 44, hex_outline(32))
    put(32, 44, hex_outline(16))
    put(56, 44, mesh(32))
    put(120, 44, mesh(16))
    put(88, 44, solid_mask(32))
    put(120, 60, solid_mask(16))
    return a


def number_marks():
    """Bitmap 8020, 120 x 12: digits 1-10."""
    a = np.zeros((12, 120), dtype=np.uint8)
    for n in range(1, 11):
        a[:, 12 * (n - 1):12 * n] = digit_badge(n, fill=PAL.roof[1], ink=WHITE)
    return a


def hex_mask_155():
    return solid_mask(32, PAL.HEX_MASK_FILL)


def building_overlays(cells32, cells16):
    """Resource 8010, 224 x 48: the owner-coloured parts of each building
    (kind 10-14 at x = (kind - 10) x 32, 16-pixel ones below at (kind - 10) x
    16, y 32) as 255 on key 0. cellsNN: kind -> nation 1 cell (owner 252)."""
    a = np.zeros((48, 224), dtype=np.uint8)
    for kind in range(10, 15):
        c32 = cells32[kind]
        a[0:32, 32 * (kind - 10):32 * (kind - 9)][c32 == 252] = 255
        c16 = cells16[kind]
        a[32:48, 16 * (kind - 10):16 * (kind - 9)][c16 == 252] = 255
    return a


# HQ map colour strip: terrain 1-9 colours (plain, desert, wasteland, forest,
# hill, mountain, river, sea, shallows).
HQ_TERRAIN = [PAL.grass[3], PAL.sand[3], PAL.rough[3], PAL.forest[2], PAL.hills[3],
              PAL.mountains[3], PAL.river[2], PAL.sea[2], PAL.shallows[2]]


def hq_strip():
    """"HQTERA.BMP", 72 x 3: 24 cells of 3 x 3."""
    cells = list(HQ_TERRAIN)
    cells.append(PAL.grey[5])                                  # 9: a grey
    cells += [PAL.nation_shades(n)[0] for n in (1, 2, 3, 4)]   # 10-13 owners
    cells.append(WHITE)                                        # 14 neutral
    cells += [nearest_grey(PAL.rgb[i]) for i in HQ_TERRAIN]    # 15-23 greys
    a = np.zeros((3, 72), dtype=np.uint8)
    for i, v in enumerate(cells):
        a[:, 3 * i:3 * i + 3] = v
    return a


def label_in():
    """"labelIn.bmp", 32 x 32: a frame laid over a label's terrain icon when a
    party is shown on it; key 0 inside."""
    a = np.zeros((32, 32), dtype=np.uint8)
    a[0, :] = a[-1, :] = OUT
    a[:, 0] = a[:, -1] = OUT
    a[1, 1:-1] = a[1:-1, 1] = WHITE
    a[-2, 1:-1] = a[1:-1, -2] = PAL.grey[3]
    a[1, -2] = PAL.grey[7]
    a[-2, 1] = PAL.grey[7]
    return a


def zr_mark():
    """"Zrmark8.bmp": the editor's mark sheet (unused by the drawing): the
    32-pixel hex outline."""
    return hex_outline(32)


def terrain_mask8():
    """"Teramsk8.bmp": the editor's mask (unused by the drawing): the solid
    32-pixel hex, 255 inside."""
    return solid_mask(32)

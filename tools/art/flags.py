"""Country flags, bitmaps 8600-8610 (16 x 16): origin countries 0-10
(strings 22200-22210: アメリカ, ロシア, ドイツ, イギリス, フランス, イタリア,
スウェーデン, イスラエル, 中国, 日本, none).

Each flag is 16 x 12 on rows 2-13 with a 1-pixel grey border (so white
flags keep their edge on a white list); rows 0-1 and 14-15 are the key 0.
Colours are the palette entries nearest to the flags' own.
"""

import numpy as np

from canvas import Canvas
from palette import MASTER, PAL

COUNTRIES = ["アメリカ", "ロシア", "ドイツ", "イギリス", "フランス", "イタリア",
             "スウェーデン", "イスラエル", "中国", "日本", "－－－－－－－－"]
FILE_WORDS = ["usa", "russia", "germany", "uk", "france", "italy", "sweden",
              "israel", "china", "japan", "none"]

W, H = 14, 10                 # inside the border
X0, Y0 = 1, 3                 # top-left of the inside in the 16 x 16 cell
BORDER = PAL.grey[4]


def nearest(rgb):
    """Palette index (10-245, not the reserved 64-71) nearest to rgb."""
    best, bi = None, None
    for i in range(10, 246):
        if 64 <= i <= 71:
            continue
        d = sum((a - b) ** 2 for a, b in zip(MASTER[i], rgb))
        if best is None or d < best:
            best, bi = d, i
    return bi


RED = nearest((206, 17, 38))
BLUE = nearest((0, 40, 140))
MIDBLUE = nearest((0, 82, 180))
WHITE = PAL.WHITE
BLACK = PAL.OUTLINE
GOLD = nearest((255, 204, 0))
GREEN = nearest((0, 140, 69))
ISRAEL_BLUE = nearest((0, 56, 184))
GREY = PAL.grey[7]


def _stripes(colours, vertical=False):
    """Equal bands (the middle band takes the odd pixels)."""
    a = np.zeros((H, W), dtype=np.uint8)
    n = len(colours)
    size = W if vertical else H
    base = size // n
    widths = [base] * n
    widths[n // 2] += size - base * n
    pos = 0
    for c, w in zip(colours, widths):
        if vertical:
            a[:, pos:pos + w] = c
        else:
            a[pos:pos + w, :] = c
        pos += w
    return a


def usa():
    a = np.zeros((H, W), dtype=np.uint8)
    for y in range(H):
        a[y, :] = RED if y % 2 == 0 else WHITE
    a[0:5, 0:6] = BLUE
    for x, y in ((1, 1), (3, 1), (2, 2), (4, 2), (1, 3), (3, 3)):
        a[y, x] = WHITE
    return a


def uk():
    c = Canvas(W, H, BLUE)
    c.line([(0, 0), (W, H)], 2.6, WHITE)
    c.line([(W, 0), (0, H)], 2.6, WHITE)
    c.line([(0, 0), (W, H)], 1.0, RED)
    c.line([(W, 0), (0, H)], 1.0, RED)
    a = c.array()
    a[3:7, :] = WHITE
    a[:, 5:9] = WHITE
    a[4:6, :] = RED
    a[:, 6:8] = RED
    return a


def sweden():
    a = np.full((H, W), MIDBLUE, dtype=np.uint8)
    a[4:6, :] = GOLD
    a[:, 4:6] = GOLD
    return a


def israel():
    a = np.full((H, W), WHITE, dtype=np.uint8)
    a[1, :] = ISRAEL_BLUE
    a[9, :] = ISRAEL_BLUE
    star = ["..#..",
            "#####",
            ".#.#.",
            "#####",
            "..#.."]
    for y, row in enumerate(star):
        for x, ch in enumerate(row):
            if ch == "#":
                a[3 + y, 5 + x] = ISRAEL_BLUE
    return a


def china():
    a = np.full((H, W), RED, dtype=np.uint8)
    big = [".#.", "###", "#.#"]
    for y, row in enumerate(big):
        for x, ch in enumerate(row):
            if ch == "#":
                a[1 + y, 1 + x] = GOLD
    for x, y in ((5, 1), (6, 2), (6, 4), (5, 5)):
        a[y, x] = GOLD
    return a


def japan():
    c = Canvas(W, H, WHITE)
    c.ellipse(7, 5, 3.1, 3.1, RED)
    return c.array()


def none():
    a = np.full((H, W), GREY, dtype=np.uint8)
    a[4:6, 3:11] = PAL.grey[4]
    return a


DESIGNS = [
    usa,
    lambda: _stripes([WHITE, MIDBLUE, RED]),
    lambda: _stripes([BLACK, RED, GOLD]),
    uk,
    lambda: _stripes([BLUE, WHITE, RED], vertical=True),
    lambda: _stripes([GREEN, WHITE, RED], vertical=True),
    sweden,
    israel,
    china,
    japan,
    none,
]


def flag(country):
    """Bitmap 8600 + country, 16 x 16."""
    a = np.zeros((16, 16), dtype=np.uint8)
    a[Y0 - 1:Y0 + H + 1, X0 - 1:X0 + W + 1] = BORDER
    a[Y0:Y0 + H, X0:X0 + W] = DESIGNS[country]()
    return a

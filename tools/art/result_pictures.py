"""Pictures of the game result table and of the file dialogs' preview pane:

- "jinei.bmp", 602 x 236: the result table's background, drawn at (16, 80)
  of the 640 x 400 result picture (black around it). The program writes
  over it, in 12-pixel Gothic: the ten row labels in black centred in
  x 16-121, y 110 + 21 r to 122 + 21 r, and each nation's values in white
  centred in x 123 + 124 i to 245 + 124 i (the alliance row's 15 x 15 marks
  from y 108 + 21 r). So each row gets a light label cell and four dark cells
  in the nations' colours, 20 pixels high with a one-pixel black gap; a
  header band on top names the columns by colour.
- bitmaps 107-111, 15 x 15: the preview pane's comment page buttons, a grey
  A (the map's general comment) and the B R G Y badges of the four nations,
  drawn like the owner marks of campMark.bmp (opaque).
- "Maplevel.bmp", 48 x 240: ten 48 x 24 rank insignia, row d for the map's
  difficulty d: 少尉 中尉 大尉 (one gold stripe, one to three stars), 少佐
  中佐 大佐 (two stripes), 少将 中将 大将 (gold braid border), 元帥 (gold
  board, wreath and a large star). Each is a shoulder board filling its
  cell, opaque.
"""

import math

import numpy as np

import chrome
import owner_marks
from canvas import Canvas
from palette import PAL

# ---- the result table --------------------------------------------------------------------

JINEI_W, JINEI_H = 602, 236
LABEL_W = 106                  # x 16-121 of the result picture
COL_X0, COL_W = 107, 124       # nation i from x 107 + 124 i (123 + 124 i in the picture)
ROW_Y0, ROW_H, ROW_PITCH = 26, 20, 21   # row r from y 26 + 21 r (106 + 21 r in the picture)
ROWS = 10

# Per nation: (header light, header mid, header dark, cell, alternate cell).
NATION_CELLS = {
    1: (24, 25, 26, 26, 40),
    2: (27, 28, 29, 29, 46),
    3: (30, 31, 32, 32, 53),
    4: (34, 35, 36, 36, 61),
}


def jinei():
    a = np.full((JINEI_H, JINEI_W), PAL.OUTLINE, dtype=np.uint8)
    # header band: the label column's title and the four nations' colours
    a[0:24, 0:LABEL_W] = PAL.grey[2]
    a[0, 0:LABEL_W] = PAL.grey[4]
    chrome.centred_text(a, "陣　営", 0, 2, LABEL_W, 20, 12, PAL.WHITE)
    for n in range(1, 5):
        light, mid, dark, _, _ = NATION_CELLS[n]
        x = COL_X0 + COL_W * (n - 1) + 1
        w = COL_W - 2
        for y in range(24):
            a[y, x:x + w] = light if y < 3 else mid if y < 18 else dark
        a[0:24, x] = light
        a[0:24, x + w - 1] = dark
        mark = owner_marks.owner_mark(n)
        a[4:19, x + (w - 15) // 2:x + (w - 15) // 2 + 15] = mark
    # rows: a light label cell, four dark nation cells
    for r in range(ROWS):
        y = ROW_Y0 + ROW_PITCH * r
        a[y:y + ROW_H, 0:LABEL_W] = PAL.grey[8] if r % 2 == 0 else PAL.grey[7]
        a[y, 0:LABEL_W] = PAL.grey[9]
        a[y + ROW_H - 1, 0:LABEL_W] = PAL.grey[5]
        for n in range(1, 5):
            _, _, _, cell, alt = NATION_CELLS[n]
            x = COL_X0 + COL_W * (n - 1) + 1
            w = COL_W - 2
            a[y:y + ROW_H, x:x + w] = cell if r % 2 == 0 else alt
            a[y, x:x + w] = NATION_CELLS[n][1]
    return a


def jinei_checks(a):
    errs = []
    for r in range(ROWS):
        y = ROW_Y0 + ROW_PITCH * r + 10
        if PAL.rgb[a[y, 50]][0] < 150:
            errs.append("row %d: the label cell is not light" % r)
        for i in range(4):
            rgb = PAL.rgb[a[y, COL_X0 + COL_W * i + 60]]
            if 0.30 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2] > 130:
                errs.append("row %d: nation %d's cell is too light for white text" % (r, i + 1))
    if (a == 0).any():
        errs.append("key pixels in an opaque picture")
    return errs


# ---- comment page buttons ----------------------------------------------------------------

GLYPH_A = ["..###..",
           ".##.##.",
           "##...##",
           "##...##",
           "##...##",
           "#######",
           "##...##",
           "##...##",
           "##...##"]


def page_button(i):
    """Bitmap 107 + i: 0 a grey A, 1-4 the nations' B R G Y."""
    if i:
        return owner_marks.owner_mark(i)
    cell = owner_marks.CELL
    a = np.full((cell, cell), PAL.grey[5], dtype=np.uint8)
    a[1, 1:cell - 1] = PAL.grey[8]
    a[1:cell - 1, 1] = PAL.grey[8]
    a[cell - 2, 1:cell - 1] = PAL.grey[2]
    a[1:cell - 1, cell - 2] = PAL.grey[2]
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = PAL.OUTLINE
    g = np.array([[c == "#" for c in row] for row in GLYPH_A], dtype=bool)
    x0, y0 = (cell - 7) // 2, (cell - 9) // 2
    a[y0:y0 + 9, x0:x0 + 7][g] = PAL.WHITE
    return a


# ---- difficulty insignia -----------------------------------------------------------------

CLOTH = (PAL.sky[0], 26, PAL.OUTLINE)        # board light edge, cloth, rim
GOLD = (PAL.sand[1], PAL.RANK_FILL, PAL.fire[6])   # dark, mid, light
SILVER = (PAL.grey[4], PAL.grey[8], PAL.WHITE)


def _star(c, cx, cy, r, idx):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.45
        ang = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
    c.poly(pts, idx)


def insignia(d):
    """Row d of Maplevel.bmp: 48 x 24."""
    c = Canvas(48, 24)
    a = c.a
    gold_board = d == 9
    a[:] = GOLD[1] if gold_board else CLOTH[1]
    c.touch()
    # the board's end rounded on the right, button on the left
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = CLOTH[2]
    a[1, 1:-1] = GOLD[2] if gold_board else CLOTH[0]
    a[1:-1, 1] = GOLD[2] if gold_board else CLOTH[0]
    a[-2, 1:-1] = GOLD[0] if gold_board else PAL.OUTLINE
    c.touch()
    if d >= 6 and not gold_board:
        # generals: a gold braid all round
        for y in (2, 3, 20, 21):
            a[y, 2:46] = GOLD[1]
        a[2:22, 2:4] = GOLD[1]
        a[2:22, 44:46] = GOLD[1]
        for x in range(4, 44, 3):
            a[3, x] = GOLD[0]
            a[20, x + 1] = GOLD[0]
        c.touch()
    elif d < 6:
        # company grades one stripe, field grades two, gold along the board
        ys = (11,) if d < 3 else (8, 14)
        for y in ys:
            a[y:y + 2, 3:45] = GOLD[1]
            a[y, 3:45] = GOLD[2]
        c.touch()
    # the button at the board's inner end
    c.ellipse(6.5, 12, 2.6, 2.6, GOLD[0])
    c.ellipse(6.2, 11.6, 1.6, 1.6, GOLD[2])
    if gold_board:
        # a wreath round a large star
        for side in (-1, 1):
            for k in range(5):
                ang = math.pi / 2 + side * (0.5 + k * 0.45)
                x = 27 + 8.5 * math.cos(ang)
                y = 12 + 8.5 * math.sin(ang)
                c.ellipse(x, y, 1.6, 1.0, PAL.grass[1])
        _star(c, 27, 12.5, 7.5, PAL.OUTLINE)
        _star(c, 27, 12.5, 6.0, SILVER[2])
        return c.array()
    stars = d % 3 + 1
    span = 12
    x0 = 28 - (stars - 1) * span / 2.0
    for k in range(stars):
        _star(c, x0 + k * span, 12, 5.6, PAL.OUTLINE)
        _star(c, x0 + k * span, 12, 4.4, SILVER[2])
        c.pixel(int(x0 + k * span), 13, SILVER[1])
    return c.array()


def map_level():
    return np.vstack([insignia(d) for d in range(10)])


def map_level_checks(a):
    errs = []
    if (a == 0).any():
        errs.append("key pixels in an opaque picture")
    for d in range(10):
        cell = a[24 * d:24 * d + 24]
        if d and np.array_equal(cell, a[0:24]):
            errs.append("insignia %d equals insignia 0" % d)
    return errs

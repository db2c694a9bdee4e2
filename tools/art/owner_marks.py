"""campMark.bmp: the owner marks of the set-up map preview, the file
dialogs' preview pane and the result table.

Five 15 x 15 marks side by side (75 x 15), mark i at x = 15 i for owner
i + 1: B (nation 1, Blue), R (2, Red), G (3, Green), Y (4, Yellow) and N
(5, neutral). Each is a square badge in the owner colour with a one-pixel
near-black outline, a one-pixel bevel inside it and a bold 7 x 9 letter,
white on the dark colours and near-black on the light ones.

The marks are copied with every pixel (no key), onto white tables and
onto the result table's dark background alike, so each cell is opaque to
its edge: no index 0 anywhere.
"""

import numpy as np

from palette import PAL

CELL = 15
LETTERS = "BRGYN"

# A bold 7 x 9 pixel letter per owner ('#' = ink): two-pixel stems, one-pixel
# bars.
GLYPHS = {
    "B": ["######.",
          "##...##",
          "##...##",
          "##...##",
          "######.",
          "##...##",
          "##...##",
          "##...##",
          "######."],
    "R": ["######.",
          "##...##",
          "##...##",
          "##...##",
          "######.",
          "##.##..",
          "##..##.",
          "##...##",
          "##...##"],
    "G": [".#####.",
          "##...##",
          "##.....",
          "##.....",
          "##.####",
          "##...##",
          "##...##",
          "##...##",
          ".#####."],
    "Y": ["##...##",
          "##...##",
          ".##.##.",
          ".##.##.",
          "..###..",
          "..###..",
          "..###..",
          "..###..",
          "..###.."],
    "N": ["##...##",
          "###..##",
          "###..##",
          "####.##",
          "##.#.##",
          "##.####",
          "##..###",
          "##..###",
          "##...##"],
}
GLYPH_W, GLYPH_H = 7, 9

INK_DARK = PAL.OUTLINE

# Per owner 1-5: (fill = the owner colour, bevel light, bevel dark, letter).
STYLES = {
    1: (PAL.OWNER[1], PAL.nation_shades(1)[0], PAL.nation_shades(1)[2], PAL.WHITE),
    2: (PAL.OWNER[2], PAL.nation_shades(2)[0], PAL.nation_shades(2)[2], PAL.WHITE),
    3: (PAL.OWNER[3], PAL.nation_shades(3)[0], PAL.nation_shades(3)[2], INK_DARK),
    4: (PAL.OWNER[4], PAL.nation_shades(4)[0], PAL.nation_shades(4)[2], INK_DARK),
    5: (PAL.OWNER[5], PAL.grey[6], PAL.grey[2], PAL.WHITE),
}


def glyph_mask(letter):
    return np.array([[c == "#" for c in row] for row in GLYPHS[letter]], dtype=bool)


def owner_mark(owner):
    """The 15 x 15 mark of owner 1-5."""
    fill, light, dark, ink = STYLES[owner]
    a = np.full((CELL, CELL), fill, dtype=np.uint8)
    a[1, 1:CELL - 1] = light
    a[1:CELL - 1, 1] = light
    a[CELL - 2, 1:CELL - 1] = dark
    a[1:CELL - 1, CELL - 2] = dark
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = PAL.OUTLINE
    x0, y0 = (CELL - GLYPH_W) // 2, (CELL - GLYPH_H) // 2
    box = a[y0:y0 + GLYPH_H, x0:x0 + GLYPH_W]
    box[glyph_mask(LETTERS[owner - 1])] = ink
    return a


def camp_marks():
    """"campMark.bmp", 75 x 15: the marks of owners 1-5 left to right."""
    return np.hstack([owner_mark(n) for n in range(1, 6)])


def checks(a):
    """Opaque cells, each with its outline, its owner colour and a letter."""
    errs = []
    if (a == 0).any():
        errs.append("key pixels in the owner marks")
    for n in range(1, 6):
        c = a[:, CELL * (n - 1):CELL * n]
        ring = np.concatenate([c[0], c[-1], c[:, 0], c[:, -1]])
        if (ring != PAL.OUTLINE).any():
            errs.append("mark %d has no outline" % n)
        if not (c == PAL.OWNER[n]).any():
            errs.append("mark %d is not in owner colour %d" % (n, PAL.OWNER[n]))
        if not (c == STYLES[n][3]).any():
            errs.append("mark %d has no letter" % n)
    return errs

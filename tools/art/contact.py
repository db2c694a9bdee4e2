"""The contact sheet: every generated picture on one PNG, enlarged, with the
sprites recoloured per nation and a mock map that shows the cells tiling.
For review by eye (art.md: "Check by looking")."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import preview
from assets import recolour
from palette import MASTER, PAL

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
LUT = np.array(MASTER, dtype=np.uint8)
BG = (236, 234, 228)
WIDTH = 2100


def rgb(a, scale=1):
    img = LUT[a]
    if scale > 1:
        img = img.repeat(scale, axis=0).repeat(scale, axis=1)
    return img


def font(size):
    try:
        return ImageFont.truetype(FONT_PATH, size)
    except OSError:
        return ImageFont.load_default()


class Sheet:
    def __init__(self):
        self.blocks = []          # (caption, [(rgb array, note)], gap)

    def add(self, caption, items):
        self.blocks.append((caption, items))

    def render(self):
        f_head, f_note = font(18), font(12)
        rows = []
        for caption, items in self.blocks:
            # lay items left to right, wrapping at WIDTH
            lines, line, x, h = [], [], 10, 0
            for arr, note in items:
                w = arr.shape[1]
                if line and x + w > WIDTH - 10:
                    lines.append((line, h))
                    line, x, h = [], 10, 0
                line.append((x, arr, note))
                x += w + 16
                h = max(h, arr.shape[0] + 18)
            if line:
                lines.append((line, h))
            rows.append((caption, lines))
        total = sum(30 + sum(h for _, h in lines) + 10 for _, lines in rows) + 10
        img = Image.new("RGB", (WIDTH, total), BG)
        d = ImageDraw.Draw(img)
        y = 10
        for caption, lines in rows:
            d.text((10, y), caption, fill=(20, 20, 30), font=f_head)
            y += 30
            for line, h in lines:
                for x, arr, note in line:
                    img.paste(Image.fromarray(arr, "RGB"), (x, y))
                    if note:
                        d.text((x, y + arr.shape[0] + 2), note, fill=(60, 60, 70), font=f_note)
                y += h
            y += 10
            d.line([(10, y - 5), (WIDTH - 10, y - 5)], fill=(180, 178, 170))
        return img


def palette_swatches():
    a = np.zeros((16 * 18, 16 * 18, 3), dtype=np.uint8)
    a[:] = BG
    for i in range(256):
        y, x = divmod(i, 16)
        a[y * 18 + 1:y * 18 + 17, x * 18 + 1:x * 18 + 17] = MASTER[i]
    return a


def wrap_cells(sheet, s, row, per_line):
    """Cells of one row of a 64-cell strip, wrapped into lines."""
    cells = [sheet[row * s:(row + 1) * s, m * s:(m + 1) * s] for m in range(64)]
    lines = [np.hstack(cells[i:i + per_line]) for i in range(0, 64, per_line)]
    gap = np.full((2, per_line * s), PAL.WHITE, dtype=np.uint8)
    out = []
    for ln in lines:
        out += [ln, gap]
    return np.vstack(out[:-1])


def on_ground(nibbles, nation, ground, moved=False):
    a = recolour(nibbles, nation, moved)
    out = np.full(a.shape, ground, dtype=np.uint8)
    m = a != 0
    out[m] = a[m]
    return out


def sprite_grid(large, nation, ground, moved=False):
    h, w = large.shape
    out = on_ground(large, nation, ground, moved)
    # thin cell separators so the 32 x 32 cells read
    for x in range(32, w, 32):
        out[:, x - 1] = np.where(out[:, x - 1] == ground, PAL.grass[2], out[:, x - 1])
    return out


def write(path, pics):
    t32, t16 = pics["terares.bmp"], pics["terare16.bmp"]
    b32, b16 = pics["Beach_32.bmp"], pics["Beach_16.bmp"]
    r32, r16 = pics["Road_32.bmp"], pics["Road_16.bmp"]
    large, small = pics["unitl.bmp"], pics["units.bmp"]

    def sprite_at(wtype, nation, s):
        if s == 32:
            k = {0: 1, 1: 27, 2: 46, 3: 49, 4: 51, 5: 58, 6: 66, 7: 92, 8: 101, 9: 107, 10: 125,
                 11: 141, 12: 142, 13: 166, 14: 169, 15: 172, 16: 195, 17: 202, 18: 203}[wtype]
            cell = large[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32]
        else:
            cell = small[:, 16 * wtype:16 * wtype + 16]
        return recolour(cell, nation)

    sh = Sheet()
    sh.add("Master palette (white %d, shadow %d, outline %d, owner colours 252 249 31 35 248)" % (
        PAL.WHITE, PAL.SHADOW, PAL.OUTLINE), [(palette_swatches(), "index = row x 16 + column")])
    m32 = preview.render(32, t32, b32, r32, sprite_at)
    m32f = preview.render(32, t32, b32, r32, sprite_at, framed=True)
    m16 = preview.render(16, t16, b16, r16, sprite_at)
    sh.add("Mock map: the cells tiled as the game draws them (32 px at 2x, HexFrame on, 16 px at 4x)",
           [(rgb(m32, 2), "32 px"), (rgb(m32f, 2), "32 px, HexFrame"), (rgb(m16, 4), "16 px, at 4x"),
            (rgb(m32, 1), "32 px, real size"), (rgb(m16, 1), "16 px, real size")])
    sh.add("terares.bmp (2x): row 0 terrain, neutral and nation-1 buildings; row 1 nations 2-4, "
           "road and river icons; row 2 naval facings A B C per owner; rows 3-5 framed",
           [(rgb(t32, 2), "")])
    sh.add("terare16.bmp (4x)", [(rgb(t16, 4), "")])
    sh.add("Beach_32.bmp / Beach_16.bmp (4x): column = land to the W SW SE E NE NW; row 1 framed",
           [(rgb(b32, 4), "Beach_32"), (rgb(b16, 4), "Beach_16")])
    sh.add("Road_32.bmp (2x), cells by mask W1 SW2 SE4 E8 NE16 NW32, 32 a line",
           [(rgb(wrap_cells(r32, 32, 0, 32), 2), "roads"), (rgb(wrap_cells(r32, 32, 1, 32), 2), "rivers")])
    sh.add("Road_16.bmp (4x)",
           [(rgb(wrap_cells(r16, 16, 0, 32), 4), "roads"), (rgb(wrap_cells(r16, 16, 1, 32), 4), "rivers")])
    marks = pics["8011_marks.bmp"]
    sh.add("Marks and small pictures (4x; 8011 on grey so key 0 and 255 show)", [
        (rgb(np.where(marks == 0, PAL.grey[4], marks).astype(np.uint8), 4), "8011 marker sheet"),
        (rgb(pics["8010_building_overlays.bmp"], 4), "8010 building overlays"),
        (rgb(pics["8020_number_marks.bmp"], 4), "8020 number marks"),
        (rgb(pics["HQTERA.BMP"], 8), "HQTERA.BMP (8x)"),
        (rgb(pics["155_hex_mask.bmp"], 4), "155 hex mask"),
        (rgb(pics["labelIn.bmp"], 4), "labelIn.bmp"),
        (rgb(pics["Zrmark8.bmp"], 4), "Zrmark8.bmp"),
        (rgb(pics["Teramsk8.bmp"], 4), "Teramsk8.bmp"),
    ])
    sh.add("unitl.bmp recoloured for nations 1-4 (Blue, Red, Green, Yellow) and nation 1 moved, 2x, on plain",
           [(rgb(sprite_grid(large, n, PAL.grass[3], moved), 2), label)
            for n, moved, label in ((1, False, "nation 1 Blue"), (2, False, "nation 2 Red"),
                                    (3, False, "nation 3 Green"), (4, False, "nation 4 Yellow"),
                                    (1, True, "nation 1 Blue, moved"))])
    reps = [1, 27, 46, 49, 51, 58, 66, 92, 101, 107, 125, 141, 142, 166, 169, 172, 195, 202, 203]
    items = []
    for ground, name in ((PAL.forest[1], "forest"), (PAL.sand[3], "desert"), (PAL.sea[2], "sea"),
                         (PAL.mountains[2], "mountain"), (PAL.city[4], "city"), (PAL.snow[1], "snow")):
        cells = []
        for i, k in enumerate(reps):
            cell = large[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32]
            cells.append(on_ground(cell, i % 4 + 1, ground))
        items.append((rgb(np.hstack(cells), 2), "one sprite per weapon type on %s, nations in turn" % name))
    sh.add("Sprites on other grounds (2x)", items)
    items = []
    for n in (1, 2, 3, 4):
        for moved in (False, True):
            items.append((rgb(on_ground(small, n, PAL.grass[3], moved), 4),
                          "units.bmp nation %d%s (4x)" % (n, " moved" if moved else "")))
    sh.add("units.bmp: the 19 small sprites by weapon type", items)
    sh.add("unit_s.bmp and unit_rf.bmp (4x): column = weapon type, row = nation 1-5",
           [(rgb(np.where(pics[n] == 0, PAL.WINDOW_BG, pics[n]).astype(np.uint8), 4), n + " on the window colour")
            for n in ("unit_s.bmp", "unit_rf.bmp")])
    img = sh.render()
    img.save(path, optimize=False, compress_level=9)

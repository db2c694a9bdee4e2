"""A small mock map drawn from the finished sheets, the way the game draws
its whole-map picture (as the program renders it: terrain cell, coast pieces at 32
pixels, river cell by the river rule, road cell by weight; then the building
tiles by owner, naval bases by their water mask). It only shows how the
cells tile; the game's renderer is the C++ one.
"""

import numpy as np

from palette import PAL

# Terrain letters of the mock map.
LETTERS = {"p": 1, "d": 2, "r": 3, "f": 4, "h": 5, "m": 6, "v": 7, "s": 8, "w": 9,
           "C": 10, "c": 11, "A": 12, "B": 13, "N": 14, "=": 15}

MOCK = [
    "s s s s w w p p h h m m",
    "s s s w p p f f h m m m",
    "s s w p C p f v h h m h",
    "s N p p p f v p p h h r",
    "s s w p c p v p A p d d",
    "s s w p p v p p p d d d",
    "s s s w w v p B p d d r",
    "s s s s s w p = f f r r",
    "s s s s s s w p f f f r",
]
OWNERS = {(4, 2): 1, (1, 3): 1, (4, 4): 2, (8, 4): 3, (7, 6): 4}
# roads as paths of neighbouring hexes
ROADS = [
    [(1, 3), (2, 3), (3, 4), (4, 4), (4, 5), (5, 5), (6, 5), (7, 6), (7, 7), (7, 8)],
    [(4, 2), (4, 3), (4, 4)],
    [(6, 5), (7, 4), (8, 4)],
]
UNITS = [((3, 3), 6, 1), ((5, 2), 0, 2), ((2, 5), 15, 1), ((9, 5), 9, 3), ((8, 6), 18, 4),
         ((6, 3), 4, 2)]

SITE = {1: 0, 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 8: 6, 9: 7, 10: 8, 12: 9, 13: 10, 14: 11, 11: 12}
ORDER = ("SE", "E", "NE", "NW", "W", "SW")
NBIT = [2, 3, 4, 5, 0, 1]        # coast/river/road-sheet bit of each neighbour
OPP = [5, 0, 1, 2, 3, 4]


def parse():
    grid = [[LETTERS[ch] for ch in row.split()] for row in MOCK]
    return grid


def neighbours(c, r):
    if r % 2 == 0:
        offs = [(0, 1), (1, 0), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
    else:
        offs = [(1, 1), (1, 0), (1, -1), (0, -1), (-1, 0), (0, 1)]
    return [(c + dx, r + dy) for dx, dy in offs]


def render(s, terrain_sheet, beach_sheet, road_sheet, sprites=None, framed=False):
    grid = parse()
    rows, cols = len(grid), len(grid[0])
    f = 3 * s if framed else 0
    pitch = s - s // 4
    W, H = cols * s + s // 2, (rows - 1) * pitch + s
    img = np.full((H, W), PAL.WHITE, dtype=np.uint8)

    def at(c, r):
        if 0 <= r < rows and 0 <= c < cols:
            return grid[r][c]
        return 255

    def blit(cell, c, r):
        x = c * s + (s // 2 if r % 2 else 0)
        y = r * pitch
        h, w = cell.shape
        h = min(h, H - y)
        w = min(w, W - x)
        dst = img[y:y + h, x:x + w]
        src = cell[:h, :w]
        m = src != 0
        dst[m] = src[m]

    def tcell(sheet, col, row):
        return sheet[row:row + s, col:col + s]

    road_mask = {}
    for path in ROADS:
        for a, b in zip(path, path[1:]):
            for p, q in ((a, b), (b, a)):
                k = neighbours(*p).index(q)
                road_mask[p] = road_mask.get(p, 0) | (1 << NBIT[k])
    for r in range(rows):
        for c in range(cols):
            t = grid[r][c]
            if t in SITE and SITE[t] < 8:
                blit(tcell(terrain_sheet, SITE[t] * s, f), c, r)
            if t in (10, 11, 12, 13, 14, 15):
                # (candidate fault 13: ground under road and building hexes)
                blit(tcell(terrain_sheet, 0, f), c, r)
            if s == 32 and t in (8, 9):
                for k, (nc, nr) in enumerate(neighbours(c, r)):
                    nt = at(nc, nr)
                    if nt != 255 and nt not in (8, 9, 14):
                        blit(tcell(beach_sheet, NBIT[k] * s, s if framed else 0), c, r)
            if t == 7:
                mask = 0
                rivers = waters = 0
                last_r = last_w = -1
                for k, (nc, nr) in enumerate(neighbours(c, r)):
                    nt = at(nc, nr)
                    if nt == 7:
                        mask |= 1 << NBIT[k]
                        rivers += 1
                        last_r = k
                    if nt in (8, 9):
                        waters += 1
                        last_w = k
                if rivers == 1:
                    mask |= 1 << (NBIT[last_w] if waters == 1 else OPP[last_r])
                blit(tcell(terrain_sheet, 0, f), c, r)
                blit(tcell(road_sheet, mask * s, s), c, r)
            if (c, r) in road_mask:
                blit(tcell(road_sheet, road_mask[(c, r)] * s, 0), c, r)
    # buildings over the background, by owner
    for r in range(rows):
        for c in range(cols):
            t = grid[r][c]
            owner = OWNERS.get((c, r), 5)
            if t == 14:
                wm = 0
                for k, (nc, nr) in enumerate(neighbours(c, r)):
                    if at(nc, nr) == 8:
                        wm |= 1 << k
                if wm == 0:
                    for k, (nc, nr) in enumerate(neighbours(c, r)):
                        if at(nc, nr) == 9:
                            wm |= 1 << k
                col, row = naval_cell(wm or 255, owner)
                if col is not None:
                    blit(tcell(terrain_sheet, col * s, row * s + f), c, r)
                    continue
            if t in (10, 11, 12, 13, 14):
                col, row = building_cell(t, owner)
                blit(tcell(terrain_sheet, col * s, row * s + f), c, r)
    if sprites is not None:
        for (c, r), wtype, nation in UNITS:
            blit(sprites(wtype, nation, s), c, r)
    return img


def building_cell(kind, owner):
    i = SITE[kind]
    if owner == 1:
        return 13 + i - 8, 0
    if owner == 2:
        return i - 8, 1
    if owner == 3:
        return 5 + i - 8, 1
    if owner == 4:
        return 10 + i - 8, 1
    return 8 + i - 8, 0


def naval_cell(mask, owner):
    base = {1: 3, 2: 6, 3: 9, 4: 12}.get(owner, 0)
    if mask in (1, 2, 3, 7, 35, 39, 47, 51, 55):
        return base, 2
    if mask in (8, 12, 24, 28, 30, 56, 62, 70):
        return base + 1, 2
    if mask in (4, 6, 14, 15, 31):
        return base + 2, 2
    return None, None

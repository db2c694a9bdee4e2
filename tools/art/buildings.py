"""Building cells: capital, air base, army base, naval base, city.

A building cell is opaque within the hex (plain ground under the building),
so a building hex never shows the white fill of the whole-map picture. Flat
works (runway, fence, water, pier) are painted into the ground; raised works
(houses, hangars, huts, cranes) into a layer that gets a dark outline and a
drop shadow to the bottom right, so they stand out from any terrain. The
owner's colour (one palette index: 252, 249, 31, 35 or 248) is on the roofs
and flags.

Drawn in a 32-unit design space; at 16 pixels the same plan is drawn with
fewer, bigger parts (the branches on `small`).
"""

import math

import numpy as np

from canvas import Canvas, dilate, shift
from hexgeom import hex_mask, seg_distance, edge, midpoint, corners
from palette import PAL
from terrain import ground_square

CITY = PAL.city
ROOF = PAL.roof
ROAD = PAL.road
OUT = PAL.OUTLINE
WHITE = PAL.WHITE

# Building kinds in the terrain sheet's column order (GetSiteIconIndex 8-12).
KINDS = [(10, "capital"), (12, "air base"), (13, "army base"), (14, "naval base"), (11, "city")]

# Naval-base facings: the edges that hold water and where the pier points.
FACINGS = {
    "A": (("E", "SE"), "lr"),   # water east and south-east
    "B": (("W", "NW"), "ul"),   # water west and north-west
    "C": (("NE",), "NE"),       # water north-east
}


class Scaled:
    """Draws on a canvas in 32-unit coordinates whatever the cell size."""

    def __init__(self, canvas, s):
        self.c = canvas
        self.k = s / 32.0
        self.small = s < 32

    def p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def poly(self, pts, i):
        self.c.poly(self.p(pts), i)

    def rect(self, x, y, w, h, i):
        self.c.rect(x * self.k, y * self.k, w * self.k, h * self.k, i)

    def ellipse(self, x, y, rx, ry, i, a0=0.0, a1=2 * math.pi):
        self.c.ellipse(x * self.k, y * self.k, rx * self.k, ry * self.k, i, a0, a1)

    def line(self, pts, w, i):
        self.c.line(self.p(pts), max(1, w * self.k), i)

    def px(self, pts, i):
        self.c.pixels([(int(x * self.k), int(y * self.k)) for x, y in pts], i)

    def box(self, x, y, w, h, d, roof, front=None, side=None):
        """An oblique block: front face (x..x+w, y..y+h), roof above it
        slanting back to the right by d, the east side in shade."""
        front = CITY[5] if front is None else front
        side = CITY[2] if side is None else side
        dy = d * 0.8
        self.poly([(x + w, y), (x + w + d, y - dy), (x + w + d, y + h - dy), (x + w, y + h)], side)
        self.poly([(x, y), (x + d, y - dy), (x + w + d, y - dy), (x + w, y)], roof)
        self.rect(x, y, w, h, front)

    def windows(self, x, y, w, h, step=2, index=None):
        if self.small:
            return
        index = CITY[1] if index is None else index
        pts = [(x + i, y + j) for j in range(1, h - 1, 2) for i in range(1, w - 1, step)]
        self.px(pts, index)

    def flag(self, x, y, owner, h=9):
        """A flagpole standing at (x, y) with the owner's flag."""
        self.line([(x, y), (x, y - h)], 1, OUT)
        if self.small:
            self.rect(x + 0.8, y - h, 5, 3.2, owner)
        else:
            self.rect(x + 1, y - h, 6, 4, owner)
            self.px([(x + 1, y - h + 3)], owner)


# ---- the five buildings ---------------------------------------------------------
# g: flat works in the ground; L: raised works (outlined, with shadow);
# D: thin details drawn last (poles, cranes, flags).

def capital(g, L, D, owner):
    g.ellipse(16, 22, 13, 6, CITY[4])
    g.ellipse(16, 22, 11, 4.6, CITY[3])
    if L.small:
        L.box(4, 16, 20, 9, 6, owner)
        L.ellipse(14, 15, 6, 6, owner, math.pi, 2 * math.pi)
        D.flag(14, 9, owner, 8)
        return
    L.box(2, 20, 6, 6, 3, ROOF[2])
    L.box(25, 21, 5, 5, 2, ROOF[1])
    L.box(7, 17, 17, 9, 5, owner)
    for x in range(8, 24, 2):       # colonnade
        L.line([(x + 0.5, 19), (x + 0.5, 25)], 1, CITY[3])
    L.rect(7, 17, 17, 1.2, CITY[4])
    L.ellipse(17.5, 15, 5.5, 5.5, owner, math.pi, 2 * math.pi)
    L.ellipse(15.8, 12.6, 1.6, 1.4, WHITE)
    D.flag(17, 10, owner, 6)


def city(g, L, D, owner):
    g.poly([(3, 19), (29, 19), (29, 28), (3, 28)], CITY[4])
    if L.small:
        L.box(2, 14, 8, 10, 6, owner)
        L.box(12, 18, 8, 8, 6, ROOF[2])
        L.box(20, 11, 6, 14, 6, owner)
        return
    L.box(3, 14, 7, 11, 4, owner)
    L.windows(3, 14, 7, 11)
    L.box(20, 11, 6, 14, 4, owner)
    L.windows(20, 11, 6, 14)
    L.box(12, 17, 7, 8, 4, ROOF[2])
    L.windows(12, 17, 7, 8)
    L.box(6, 25, 6, 3, 3, ROOF[3])
    L.box(16, 25, 8, 3, 3, owner)


def air_base(g, L, D, owner):
    # runway from bottom left to top right, with its centre line
    a, b = (2, 25), (30, 12)
    g.line([a, b], 7, ROAD[1])
    if g.small:
        g.line([(5, 23.5), (27, 13.5)], 1, ROAD[4])
    else:
        for t in (0.12, 0.32, 0.52, 0.72):
            x0, y0 = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            g.line([(x0, y0), (x0 + 3.5, y0 - 1.6)], 1, ROAD[4])
    g.poly([(4, 13), (16, 9), (20, 13), (8, 18)], ROAD[2])
    # hangar: a half cylinder with the owner's roof, and the tower
    if L.small:
        L.ellipse(11, 14, 8, 8, owner, math.pi, 2 * math.pi)
        L.box(21, 18, 5, 7, 4, owner)
        return
    L.ellipse(10, 14, 8, 7.5, owner, math.pi, 2 * math.pi)
    L.line([(5, 12), (8, 8.5)], 1, WHITE)
    L.rect(7, 11.5, 6, 2.5, CITY[0])
    L.box(23, 20, 3, 7, 2, CITY[3], CITY[4])
    L.box(21.5, 16, 6, 4, 3, owner, CITY[1], CITY[0])


def army_base(g, L, D, owner):
    g.poly([(5, 10), (27, 10), (28, 26), (4, 26)], PAL.rough[4])
    fence = [(5, 10), (27, 10), (28, 26), (4, 26), (5, 10)]
    g.line(fence, 1, ROAD[0])
    if L.small:
        L.ellipse(11, 18, 7, 6, owner, math.pi, 2 * math.pi)
        L.ellipse(19, 26, 7, 6, owner, math.pi, 2 * math.pi)
        D.flag(21, 18, owner, 9)
        return
    g.line([(6, 11), (26, 11)], 1, PAL.rough[5])
    L.ellipse(11, 19, 6.5, 6, owner, math.pi, 2 * math.pi)
    L.rect(9.5, 16, 3, 3, CITY[0])
    L.ellipse(18, 26, 6.5, 6, owner, math.pi, 2 * math.pi)
    L.rect(16.5, 23, 3, 3, CITY[0])
    for x, y in ((19, 18), (5, 25)):   # tents
        L.poly([(x, y), (x + 3.5, y - 5), (x + 7, y)], PAL.khaki[3])
        L.poly([(x + 3.5, y - 5), (x + 7, y), (x + 4, y)], PAL.khaki[1])
    D.flag(22, 17, owner, 9)


def water_region(s, edges_, reach):
    d = None
    for e in edges_:
        p, q = edge(s, e)
        di = seg_distance(s, p, q)
        d = di if d is None else np.minimum(d, di)
    return d <= reach * s / 32.0


def crane(D, x, y, right=True):
    """A harbour crane standing at (x, y), jib over the water side."""
    sx = 1 if right else -1
    D.line([(x, y), (x, y - 11)], 1, OUT)
    D.line([(x - 2 * sx, y - 10), (x + 8 * sx, y - 11)], 1, OUT)
    D.line([(x + 7 * sx, y - 10), (x + 7 * sx, y - 6)], 1, PAL.steel[3])


def naval_base(g, L, D, owner, facing=None, s=32, sea=None):
    if facing is None:
        # a harbour basin in the middle, quay, warehouse and crane
        g.rect(7, 15, 18, 11, CITY[4])
        water = np.zeros((s, s), bool)
        k = s / 32.0
        water[int(17 * k):int(25 * k), int(9 * k):int(23 * k)] = True
        g.c.set(water, PAL.sea[2])
        if g.small:
            L.box(3, 10, 12, 5, 6, owner)
            D.line([(22, 24), (22, 9)], 1, OUT)
            D.line([(18, 10), (28, 9)], 1, OUT)
            return
        g.px([(13, 22), (14, 22), (15, 23), (19, 21), (20, 21)], PAL.sea[4])
        L.box(3, 11, 12, 5, 4, owner)
        L.windows(3, 11, 12, 5)
        L.box(11, 20, 9, 2, 2, PAL.steel[4], PAL.steel[2], PAL.steel[1])
        crane(D, 24, 17, right=False)
        return
    edges_, toward = FACINGS[facing]
    water = water_region(s, edges_, 12 if facing != "C" else 13)
    quay = dilate(water) & ~water
    g.c.set(quay, CITY[4])
    a = g.c.a
    a[water] = sea[water]
    g.c.touch()
    c32 = corners(32)
    tip = c32[toward] if toward in c32 else midpoint(32, toward)
    base = (16 + (tip[0] - 16) * 0.25, 16 + (tip[1] - 16) * 0.25)
    end = (16 + (tip[0] - 16) * 0.85, 16 + (tip[1] - 16) * 0.85)
    lx = 16 - (tip[0] - 16) * 0.4
    ly = 16 - (tip[1] - 16) * 0.4
    if g.small:
        g.line([base, end], 2, CITY[5])
        L.box(lx - 6, ly - 1, 11, 6, 6, owner)
        return
    g.line([base, end], 4, CITY[2])
    g.line([base, end], 2, CITY[5])
    L.box(lx - 7, ly - 1, 11, 5, 4, owner)
    L.windows(lx - 7, ly - 1, 11, 5)
    crane(D, 16 + (tip[0] - 16) * 0.2, 16 + (tip[1] - 16) * 0.2 + 3, right=tip[0] >= 16)


DRAW = {10: capital, 11: city, 12: air_base, 13: army_base, 14: naval_base}


def compose(s, draw):
    """Ground (plain) + flat works, then the raised layer with outline and
    drop shadow, cut to the hex."""
    gc = Canvas(s, s)
    gc.paste(ground_square(1, s), 0, 0)
    lc = Canvas(s, s)
    dc = Canvas(s, s)
    draw(Scaled(gc, s), Scaled(lc, s), Scaled(dc, s))
    ground = gc.array()
    layer = lc.array()
    detail = dc.array()
    body = layer != 0
    shadow = (shift(body, 1, 1) | (shift(body, 2, 1) if s == 32 else False)) & ~body
    ground[shadow] = PAL.grass[1] if True else ground[shadow]
    outline = dilate(body) & ~body
    ground[outline] = OUT
    ground[body] = layer[body]
    ground[detail != 0] = detail[detail != 0]
    ground[~hex_mask(s)] = 0
    return ground


def building_cell(kind, owner_index, s, facing=None):
    if kind == 14:
        sea = ground_square(8, s)
        return compose(s, lambda g, L, D: naval_base(g, L, D, owner_index, facing, s, sea))
    return compose(s, lambda g, L, D: DRAW[kind](g, L, D, owner_index))


def building_cell_any(kind, owner_index, s, facing=None):
    """The building cell at either size (16 pixels: the pixel maps)."""
    if s == 16:
        from buildings16 import building_cell16
        return building_cell16(kind, owner_index, facing)
    return building_cell(kind, owner_index, s, facing)

"""Terrain cells: the ground of each terrain kind, 32 and 16 pixels.

Each terrain is a base colour from its ramp plus marks (tufts, dunes,
stones, tree crowns, humps, peaks, waves). The marks are placed on the hex
lattice (hexgeom.periodic), so two hexes of the same terrain side by side
join into one texture; the 16-pixel cells are drawn for their size with fewer,
stronger marks. Light comes from the top left: lit faces take the lighter
shades of a ramp, faces turned away the darker.
"""

import math

from canvas import Canvas, Rng
from hexgeom import hex_mask, jittered, periodic
from palette import PAL

# Terrain kinds with a ground cell, in the terrain sheet's column order.
KINDS = [(1, "plain"), (2, "desert"), (3, "rough"), (4, "forest"),
         (5, "hill"), (6, "mountain"), (8, "sea"), (9, "shallows")]


def plain(c, s, rng):
    g = PAL.grass
    c.fill(g[3])
    k = s / 32.0
    # a few broad, slightly lighter patches
    for x, y in periodic(jittered(s, 1, 2, rng, 0.5), s, s):
        c.ellipse(x, y, 8 * k, 3 * k, g[4])
    n = 3 if s == 32 else 2
    for x, y in periodic(jittered(s, n, n, rng), s):
        x, y = int(x), int(y)
        if s == 32:
            c.pixels([(x, y), (x + 2, y)], g[2])
            c.pixels([(x + 1, y - 1)], g[5])
        else:
            c.pixels([(x, y)], g[2])
            c.pixels([(x, y - 1)], g[5])


def desert(c, s, rng):
    d = PAL.sand
    c.fill(d[3])
    n = (3, 3) if s == 32 else (2, 2)
    w = 5 if s == 32 else 3
    for x, y in periodic(jittered(s, n[0], n[1], rng, 0.6), s):
        x, y = int(x), int(y)
        pts = [(x - w + i, y - round(1.6 * math.sin(math.pi * i / (2 * w)))) for i in range(2 * w + 1)]
        c.pixels([(px, py + 1) for px, py in pts], d[1])
        c.pixels(pts, d[5])


def rough(c, s, rng):
    r = PAL.rough
    c.fill(r[3])
    k = s / 32.0
    for x, y in periodic(jittered(s, 2, 2, rng, 0.6), s, s):
        c.ellipse(x, y, 6 * k, 3 * k, r[2])
    if s == 32:
        for x, y in periodic(jittered(s, 3, 2, rng), s):
            x, y = int(x), int(y)
            c.line([(x, y), (x + 3, y + 1), (x + 5, y + 3)], 1, r[1])
    n = (3, 3) if s == 32 else (2, 2)
    for x, y in periodic(jittered(s, n[0], n[1], rng), s):
        x, y = int(x), int(y)
        if s == 32:
            c.pixels([(x + 1, y + 2), (x + 2, y + 2), (x + 2, y + 1)], r[0])
            c.pixels([(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)], r[5])
            c.pixels([(x + 1, y + 1)], r[4])
        else:
            c.pixels([(x + 1, y + 1)], r[0])
            c.pixels([(x, y)], r[5])
    for x, y in periodic(jittered(s, 2, 2, rng), s):
        x, y = int(x), int(y)
        c.pixels([(x, y), (x + 1, y - 1), (x - 1, y - 1)] if s == 32 else [(x, y)], PAL.khaki[1])


def forest(c, s, rng):
    f = PAL.forest
    c.fill(f[1])
    if s == 32:
        pts = jittered(s, 4, 3, rng, 0.55)
        rad = 3.6
    else:
        pts = jittered(s, 2, 2, rng, 0.4)
        rad = 2.6
    for x, y in periodic(pts, s):
        c.ellipse(x + 1, y + 1.2, rad, rad * 0.9, f[0])
        c.ellipse(x, y, rad, rad * 0.9, f[3])
        if s == 32:
            c.ellipse(x - 0.8, y - 0.9, rad * 0.5, rad * 0.45, f[4])
            c.pixels([(int(x - 1.5), int(y - 1.8))], f[5])
        else:
            c.pixels([(int(x - 1), int(y - 1))], f[4])


def hill(c, s, rng):
    h = PAL.hills
    c.fill(h[3])
    if s == 32:
        pts = jittered(s, 2, 2, rng, 0.5)
        rx, ry = 7.0, 5.0
    else:
        pts = jittered(s, 1, 2, rng, 0.3)
        rx, ry = 5.0, 3.6
    for x, y in periodic(pts, s, s):
        # the hump: a half ellipse, lit on the left, shaded on the right
        c.ellipse(x + 1, y, rx, ry, h[1], math.pi, 2 * math.pi)
        c.ellipse(x, y, rx, ry, h[2], math.pi, 2 * math.pi)
        c.ellipse(x - rx * 0.25, y, rx * 0.72, ry * 0.92, h[4], math.pi, 2 * math.pi)
        c.ellipse(x - rx * 0.35, y - ry * 0.25, rx * 0.4, ry * 0.55, h[5], math.pi, 2 * math.pi)
        # contour line at its foot
        c.line([(x - rx - 1, y + 0.5), (x + rx + 1, y + 0.5)], 1, h[1])


def mountain(c, s, rng):
    m = PAL.mountains
    sn = PAL.snow
    c.fill(m[2])
    if s == 32:
        pts = [(x, y, 1.0) for x, y in jittered(s, 1, 1, rng, 0.0)]
        pts += [(x + 16, y + 2, 0.6) for x, y in jittered(s, 1, 1, rng, 0.0)]
        hgt, wid = 19.0, 11.0
    else:
        pts = [(x, y, 1.0) for x, y in jittered(s, 1, 1, rng, 0.0)]
        hgt, wid = 11.0, 7.0
    for x, y, k in periodic([(x, y + (8 if s == 32 else 5) * k, k) for x, y, k in pts], s, s):
        hh, ww = hgt * k, wid * k
        ax, ay = x, y - hh
        # shadow face (right), lit face (left), a ridge, the snow cap
        c.poly([(ax, ay), (x + ww, y), (x + ww * 0.15, y)], m[1])
        c.poly([(ax, ay), (x + ww * 0.15, y), (x - ww, y)], m[4])
        c.poly([(ax, ay), (x - ww * 0.55, y), (x - ww * 0.2, y)], m[3])
        cap = 0.4
        cy = ay + hh * cap
        c.poly([(ax, ay), (ax + ww * cap * 0.2, cy + 1), (ax + ww * cap, cy)], sn[0])
        c.poly([(ax, ay), (ax - ww * cap, cy), (ax - ww * cap * 0.45, cy - 1.5),
                (ax - ww * cap * 0.1, cy + 1), (ax + ww * cap * 0.2, cy + 1)], sn[2])
        c.line([(x - ww, y + 0.5), (x + ww, y + 0.5)], 1, m[0])


def sea(c, s, rng):
    w = PAL.sea
    c.fill(w[2])
    k = s / 32.0
    for x, y in periodic(jittered(s, 2, 2, rng, 0.5), s, s):
        c.ellipse(x, y, 6 * k, 2.5 * k, w[1])
    n = (2, 2) if s == 32 else (1, 1)
    for x, y in periodic(jittered(s, n[0], n[1], rng, 0.5), s):
        x, y = int(x), int(y)
        if s == 32:
            c.pixels([(x - 3, y + 1), (x - 2, y), (x - 1, y), (x, y + 1),
                      (x + 1, y), (x + 2, y), (x + 3, y + 1)], w[4])
        else:
            c.pixels([(x - 2, y + 1), (x - 1, y), (x, y), (x + 1, y + 1)], w[4])


def shallows(c, s, rng):
    w = PAL.shallows
    c.fill(w[2])
    k = s / 32.0
    for x, y in periodic(jittered(s, 2, 2, rng, 0.5), s, s):
        c.ellipse(x, y, 6 * k, 3 * k, w[3])
    n = (3, 3) if s == 32 else (2, 2)
    for x, y in periodic(jittered(s, n[0], n[1], rng), s):
        c.pixels([(int(x), int(y))], w[4])
    if s == 32:
        for x, y in periodic(jittered(s, 1, 2, rng, 0.5), s):
            x, y = int(x), int(y)
            c.pixels([(x - 2, y + 1), (x - 1, y), (x, y), (x + 1, y + 1)], w[1])


DRAW = {1: plain, 2: desert, 3: rough, 4: forest, 5: hill, 6: mountain, 8: sea, 9: shallows}


def ground_square(kind, s):
    """The terrain's texture over the whole s x s square (no hex cut)."""
    c = Canvas(s, s)
    DRAW[kind](c, s, Rng(kind * 100 + s))
    return c.array()


def terrain_cell(kind, s):
    a = ground_square(kind, s)
    a[~hex_mask(s)] = 0
    return a

"""Hex cell geometry shared by the map sheets.

A cell is s x s pixels (s = 32 or 16). The hex shape is that of resource 155:
with band b = s / 4, row d < b covers columns s/2 - 1 - 2d .. s/2 + 2d, rows
b .. s - b - 1 are full and the last b rows mirror the first. The map lays
cells s apart in a row and s - b apart between rows, odd rows shifted s / 2
to the right: the shapes tile the plane without gap or overlap.

Continuous coordinates: pixel (x, y) covers [x, x+1) x [y, y+1). The hex's
corners are then top (s/2, 0), upper right (s, b), lower right (s, s - b),
bottom (s/2, s), lower left (0, s - b), upper left (0, b); its centre is
(s/2, s/2).
"""

import math

import numpy as np

# Directions, in the bit order of the coast, road and river sheets
# (W 0, SW 1, SE 2, E 3, NE 4, NW 5).
DIRS = ("W", "SW", "SE", "E", "NE", "NW")
BIT = {d: i for i, d in enumerate(DIRS)}


def row_span(s, y):
    b = s // 4
    if y >= s - b:
        y = s - 1 - y
    if y < b:
        return s // 2 - 1 - 2 * y, s // 2 + 2 * y
    return 0, s - 1


def hex_mask(s):
    m = np.zeros((s, s), dtype=bool)
    for y in range(s):
        x0, x1 = row_span(s, y)
        m[y, x0:x1 + 1] = True
    return m


def frame_mask(s):
    """The frame pixels a HexFrame cell paints: its west, north-west and
    north-east edges. Every edge of the grid belongs to one hex that way, so
    the frame is one pixel wide everywhere."""
    m = hex_mask(s)
    up = np.zeros_like(m)
    up[1:] = m[:-1]
    f = m & ~up
    b = s // 4
    f[b:s - b, 0] = True
    return f


def corners(s):
    b = s / 4.0
    return {"top": (s / 2.0, 0.0), "ur": (float(s), b), "lr": (float(s), s - b),
            "bottom": (s / 2.0, float(s)), "ll": (0.0, s - b), "ul": (0.0, b)}


def edge(s, d):
    """End points of the edge facing direction d."""
    c = corners(s)
    return {"NE": (c["top"], c["ur"]), "E": (c["ur"], c["lr"]),
            "SE": (c["lr"], c["bottom"]), "SW": (c["bottom"], c["ll"]),
            "W": (c["ll"], c["ul"]), "NW": (c["ul"], c["top"])}[d]


def midpoint(s, d):
    (x0, y0), (x1, y1) = edge(s, d)
    return ((x0 + x1) / 2.0, (y0 + y1) / 2.0)


def centre(s):
    return (s / 2.0, s / 2.0)


def lattice(s):
    """The two translations that carry the hex grid onto itself."""
    return (float(s), 0.0), (s / 2.0, s * 3 / 4.0)


def periodic(points, s, margin=None):
    """Every point repeated over the hex lattice, keeping the copies that can
    touch the cell (within margin of it). Textures drawn from these points
    join seamlessly between hexes of the same terrain."""
    if margin is None:
        margin = s / 2.0
    (ax, ay), (bx, by) = lattice(s)
    out = []
    for p in points:
        x, y = p[0], p[1]
        for j in range(-3, 4):
            for i in range(-3, 4):
                px, py = x + i * ax + j * bx, y + i * ay + j * by
                if -margin <= px <= s + margin and -margin <= py <= s + margin:
                    out.append((px, py) + tuple(p[2:]))
    # draw top to bottom so that lower marks overlap upper ones
    out.sort(key=lambda q: (q[1], q[0]))
    return out


def jittered(s, nu, nv, rng, jitter=0.7):
    """nu x nv points spread evenly over one lattice cell, jittered."""
    (ax, ay), (bx, by) = lattice(s)
    pts = []
    for v in range(nv):
        for u in range(nu):
            fu = (u + 0.5 + (rng.random() - 0.5) * jitter) / nu
            fv = (v + 0.5 + (rng.random() - 0.5) * jitter) / nv
            pts.append((fu * ax + fv * bx, fu * ay + fv * by))
    return pts


def pixel_centres(s):
    ys, xs = np.mgrid[0:s, 0:s]
    return xs + 0.5, ys + 0.5


def seg_distance(s, p, q):
    """Distance of every pixel centre of an s x s cell to segment p-q."""
    xs, ys = pixel_centres(s)
    px, py = p
    qx, qy = q
    dx, dy = qx - px, qy - py
    ll = dx * dx + dy * dy
    t = ((xs - px) * dx + (ys - py) * dy) / ll if ll else np.zeros_like(xs)
    t = np.clip(t, 0.0, 1.0)
    cx, cy = px + t * dx, py + t * dy
    return np.hypot(xs - cx, ys - cy)


def polyline_distance(s, pts):
    d = None
    for p, q in zip(pts, pts[1:]):
        e = seg_distance(s, p, q)
        d = e if d is None else np.minimum(d, e)
    return d

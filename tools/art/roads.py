"""Road, river and coast pieces.

Road and river cells are indexed by a six-bit neighbour mask (W 1, SW 2, SE 4,
E 8, NE 16, NW 32). Each set bit draws a line from the hex centre to the
midpoint of that edge; the neighbour draws the matching line from its side,
and since both lines are the same straight band cut by the hex shapes, they
join without a step. Pixels belong to a line when their centre lies within a
radius of it, so the joins are exact.

Coast (beach) pieces are drawn in a water hex along the edge facing a land
neighbour: every pixel of the hex within a reach of that edge segment. Two
pieces of neighbouring water hexes along one coast meet at the shared corner
in the same rounded band, so the coast line runs on unbroken.
"""

import math

import numpy as np

from hexgeom import (BIT, DIRS, centre, edge, hex_mask, midpoint, pixel_centres,
                     polyline_distance, seg_distance, frame_mask)
from palette import PAL


def _river_path(s, d):
    """Centre to edge midpoint, with a gentle bend that is zero at both ends."""
    cx, cy = centre(s)
    mx, my = midpoint(s, d)
    dx, dy = mx - cx, my - cy
    ln = math.hypot(dx, dy)
    nx, ny = -dy / ln, dx / ln
    amp = 1.6 * s / 32.0
    pts = []
    for i in range(9):
        t = i / 8.0
        o = amp * math.sin(math.pi * t)
        pts.append((cx + dx * t + nx * o, cy + dy * t + ny * o))
    return pts


def road_cell(mask, s):
    a = np.zeros((s, s), dtype=np.uint8)
    hm = hex_mask(s)
    cx, cy = centre(s)
    dist = None
    for d in DIRS:
        if mask & (1 << BIT[d]):
            e = seg_distance(s, (cx, cy), midpoint(s, d))
            dist = e if dist is None else np.minimum(dist, e)
    if dist is None:
        # no neighbour: a small paved square at the centre
        xs, ys = pixel_centres(s)
        dist = np.hypot(xs - cx, ys - cy) * 0.8
    R = PAL.road
    if s == 32:
        a[dist <= 2.3] = R[0]       # verge / kerb
        a[dist <= 1.6] = R[2]       # asphalt
        a[dist <= 0.6] = R[3]       # crown of the road
    else:
        a[dist <= 1.3] = R[0]
        a[dist <= 0.9] = R[2]
    a[~hm] = 0
    return a


def river_cell(mask, s):
    a = np.zeros((s, s), dtype=np.uint8)
    hm = hex_mask(s)
    dist = None
    for d in DIRS:
        if mask & (1 << BIT[d]):
            e = polyline_distance(s, _river_path(s, d))
            dist = e if dist is None else np.minimum(dist, e)
    if dist is None:
        # no neighbour: a pond at the centre
        xs, ys = pixel_centres(s)
        cx, cy = centre(s)
        dist = np.hypot(xs - cx, (ys - cy) * 1.3) - 2.5 * s / 32.0
    W = PAL.river
    if s == 32:
        a[dist <= 3.6] = PAL.beach[0]   # muddy bank
        a[dist <= 2.8] = W[1]           # deep water at the banks
        a[dist <= 2.0] = W[2]
        a[dist <= 0.7] = W[3]           # the lit current
    else:
        a[dist <= 2.0] = PAL.beach[0]
        a[dist <= 1.5] = W[1]
        a[dist <= 0.8] = W[2]
    a[~hm] = 0
    return a


def beach_piece(direction, s, framed=False):
    """Coast piece in a water hex along the edge facing land (direction)."""
    p, q = edge(s, direction)
    dist = seg_distance(s, p, q)
    k = s / 32.0
    a = np.zeros((s, s), dtype=np.uint8)
    B = PAL.beach
    if s == 32:
        a[dist <= 6.2] = PAL.shallows[3]   # light water over the shelf
        a[dist <= 4.6] = B[3]              # surf
        a[dist <= 3.6] = B[1]              # wet sand
        a[dist <= 2.4] = B[2]              # dry sand
    else:
        a[dist <= 3.6] = PAL.shallows[3]
        a[dist <= 2.6] = B[3]
        a[dist <= 1.9] = B[2]
    hm = hex_mask(s)
    a[~hm] = 0
    if framed:
        f = frame_mask(s) & (a != 0)
        a[f] = FRAME
    return a


# The HexFrame line colour (one index for every cell, so the grid reads as
# one net over all terrain).
FRAME = PAL.road[0]

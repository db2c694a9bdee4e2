"""The battlefield backgrounds of the background folder (realbg/):
"back%02d%1d%s.bmp", 320 x 176, one for each kind, variant and side the
battle scene can ask for.

Kinds (from the hex's terrain): 0 plains (also a road hex), 1 desert,
2 rough ground, 3 forest, 4 mountains, 5 river, 6 shallows, 7 sea,
8 capital, 9 city, 11 army base, 12 naval base, 15 air base, 16 hills;
13 is the low sky of helicopters and 14 the high sky of aircraft. Variant 1
has a road (plains to shallows), the naval base's variant 1 is the quay a
ground party stands on (variant 0 the harbour water of a ship). Side "b" is
the attacker's field, side "f" the defender's: the same ground seen from
the other side (the composition mirrored, the horizon a little lower, other
marks), so the two fields of a scene do not look copied.

The figures stand from y 16 to y 160, so the ground fills most of a
picture: the horizon is high (y 26-36) on land, and whatever says what the
place is (ridges, tree lines, skylines, hangars, cranes) stands along it.
Every picture is opaque, in the master palette's terrain ramps,
ordered-dithered, with marks from a fixed-seed generator.

Three of them are also the textures of the notices and the details card
(DrawOnBackground): back130b (its top-left piece: sky), back001f (its
bottom-left piece: grass; the road keeps to the right) and back070f (its
centre: open sea).
"""

import math

import numpy as np

from backdrops import blobs, dither
from canvas import Canvas, Rng
from palette import PAL

W, H = 320, 176

GROUND_KINDS = (0, 1, 2, 3, 16, 4, 5, 6)


# The scene's rule: the kind of a hex by its terrain 0-15.
KIND_OF_TERRAIN = (0, 0, 1, 2, 3, 16, 4, 5, 7, 6, 8, 9, 15, 11, 12, 0)
SEA_TERRAIN = 8


def scene_name(terrain, road, domain, side):
    """(kind, variant, side) of the background the scene loads for a party of
    domain 0 air, 1 ground, 2 sea on a hex of that terrain (road: any road
    bit), side "b" attacker or "f" defender."""
    if domain == 0:
        return None
    kind = KIND_OF_TERRAIN[terrain]
    variant = 1 if road else 0
    if kind in (15, 11, 9, 8, 7):
        variant = 0
        if kind == 7 and road and domain == 1:
            kind, variant = 6, 1
    if kind == 6 and domain == 2:
        kind, variant = 7, 0
    if kind == 12:
        variant = 1 if domain == 1 else 0
    return kind, variant, side


def files():
    """[(kind, variant, side)] of every background the scene can load: every
    terrain, road or not, ground or sea party, either side, and the two skies
    of aircraft (13 helicopters, 14 others; always "b")."""
    out = set()
    for terrain in range(16):
        for road in (0, 1):
            for domain in (1, 2):
                for side in "bf":
                    out.add(scene_name(terrain, road, domain, side))
    out |= {(13, 0, "b"), (14, 0, "b")}
    return sorted(out)


def name(kind, variant, side):
    return "back%02d%1d%s.bmp" % (kind, variant, side)


# ---- pieces -------------------------------------------------------------------------

def _sky(a, horizon, top=0.8, bottom=4.6, clouds=3, rng=None, ramp=None):
    ramp = ramp or PAL.sky
    y = np.arange(horizon, dtype=float)[:, None] / max(horizon - 1, 1)
    v = np.repeat(top + (bottom - top) * y ** 0.8, W, axis=1)
    if clouds and rng is not None:
        haze = blobs(rng, clouds, (0, W), (2, max(horizon - 6, 3)), (30, 70), (3, 6))[:horizon]
        v = v + haze * 1.4
    a[:horizon] = dither(np.minimum(v, len(ramp) - 1.0), ramp)


def _ground(a, horizon, ramp, far, near, wave=0.35, seed=0):
    """Ground from the horizon down: lighter far away, richer near, with a
    slow swell of shade."""
    rows = H - horizon
    y = np.arange(rows, dtype=float)[:, None] / max(rows - 1, 1)
    xx = np.arange(W, dtype=float)[None, :]
    v = far + (near - far) * y ** 0.9
    v = v + wave * np.sin(xx / (17.0 + seed % 7) + y * (8.0 + seed % 5) + seed) * (0.3 + y)
    a[horizon:] = dither(np.clip(v, 0, len(ramp) - 1.0), ramp)


def _depth(y, horizon):
    return (y - horizon) / float(H - horizon)


def _scatter(a, rng, horizon, count, draw, lo=0.0):
    """Marks over the ground, more and larger toward the viewer:
    draw(a, x, y, t) with t in (0, 1] the nearness."""
    for _ in range(count):
        t = max(lo, rng.random() ** 0.7)
        y = horizon + 2 + int(t * (H - horizon - 3))
        x = int(rng.uniform(-4, W + 4))
        draw(a, x, y, t)


def _put(a, x, y, idx):
    if 0 <= x < W and 0 <= y < H:
        a[y, x] = idx


def _tuft(dark, light):
    def draw(a, x, y, t):
        n = 1 + int(t * 3)
        for k in range(n):
            for dx in ((-1, 0, 1) if t > 0.6 else (0,)):
                _put(a, x + dx * (k // 2 + 1) * (1 if dx else 0), y - k, dark)
        _put(a, x, y - n, light)
    return draw


def _stone(ramp):
    def draw(a, x, y, t):
        r = 0.8 + t * 3.2
        ry = r * 0.6
        for yy in range(int(y - ry), int(y + 1)):
            for xx in range(int(x - r), int(x + r + 1)):
                if ((xx - x) / r) ** 2 + ((yy - y) / max(ry, 0.5)) ** 2 <= 1.0:
                    lit = (xx - x) + (yy - y) < -r * 0.3
                    _put(a, xx, yy, ramp[4] if lit else ramp[2])
        for xx in range(int(x - r + 1), int(x + r)):
            _put(a, xx, y + 1, ramp[0])
    return draw


def _ridge(rng, horizon, height, waves=3, base=0.0):
    """Top row per column of a far line of hills above the horizon."""
    x = np.arange(W, dtype=float)
    top = np.full(W, float(horizon - base))
    for _ in range(waves):
        p, ph, amp = rng.uniform(12, 55), rng.uniform(0, 6.3), rng.uniform(0.4, 1.0) * height
        top -= amp * (0.5 + 0.5 * np.sin(x / p + ph))
    return np.round(top).astype(int)


def _fill_ridge(a, top, bottom, ramp, lit_first=True):
    for x in range(W):
        t0 = max(top[x], 0)
        for y in range(t0, bottom):
            f = (y - top[x]) / max(bottom - top[x], 1)
            idx = ramp[-1] if (y == top[x] and lit_first) else ramp[-2] if f < 0.4 else ramp[-3]
            a[y, x] = idx


def _perspective_road(a, horizon, vx, bx, half, body, edge, mark, dashes=True, kerb=None):
    """A straight road from the bottom (centre bx, half width half) to the
    vanishing point (vx, horizon)."""
    for y in range(horizon + 1, H):
        t = _depth(y, horizon)
        cx = vx + (bx - vx) * t
        hw = 1.0 + half * t
        x0, x1 = int(round(cx - hw)), int(round(cx + hw))
        for x in range(max(x0, 0), min(x1 + 1, W)):
            a[y, x] = body
        for x in (x0, x1):
            _put(a, x, y, edge)
        if kerb is not None:
            for x in (x0 - 1, x1 + 1):
                _put(a, x, y, kerb)
        if dashes and (int(12.0 * math.log(1.0 + 9.0 * t)) % 2 == 0) and t > 0.05:
            w = max(0, int(t * 2))
            for x in range(int(cx) - w // 2, int(cx) - w // 2 + w + 1):
                _put(a, x, y, mark)


# The road of variant 1 comes in at the lower left of a "b" field (lower
# right of an "f" field, mirrored) and runs to the horizon near the middle;
# below y 120 it keeps inside x < 80 (x >= 240 in "f"), so the bottom-left
# piece of back001f that the details card shows stays grass.
ROAD_VX, ROAD_BX, ROAD_HALF = 130, -14, 44


def _road(a, horizon, side_b):
    """The road of variant 1: from the lower left (b) or lower right (f,
    after the mirror) toward the horizon."""
    _perspective_road(a, horizon, ROAD_VX, ROAD_BX, ROAD_HALF, PAL.road[2], PAL.road[3], PAL.beach[3],
                      kerb=PAL.road[1])


def _trees_row(a, rng, base_y, count, size, ramp, x_range=(0, W), kind="round"):
    """A row of tree crowns standing on base_y."""
    for _ in range(count):
        x = rng.uniform(*x_range)
        s = size * rng.uniform(0.7, 1.2)
        _tree(a, x, base_y + rng.uniform(-1, 1), s, ramp, kind)


def _tree(a, x, base, s, ramp, kind="round"):
    c = Canvas(W, H)
    if kind == "conifer":
        c.poly([(x, base - s * 2.4), (x + s * 0.9, base - s * 0.3), (x - s * 0.9, base - s * 0.3)], 1)
        c.rect(x - max(1, s * 0.15), base - s * 0.35, max(2, s * 0.3), s * 0.4, 2)
    else:
        c.rect(x - max(0.5, s * 0.12), base - s * 0.9, max(1, s * 0.24), s * 0.9, 2)
        c.ellipse(x, base - s * 1.2, s * 0.8, s * 0.7, 1)
    m = c.a
    crown = m == 1
    ys, xs = np.nonzero(crown)
    if len(ys):
        cy, cx0 = ys.mean(), xs.mean()
        lit = (xs - cx0) + (ys - cy) < 0
        shade_idx = np.where(lit, ramp[4], ramp[2])
        edge = (xs - cx0) + (ys - cy) > s * 0.5
        shade_idx = np.where(edge, ramp[1], shade_idx)
        a[ys, xs] = shade_idx
    a[m == 2] = PAL.rough[0]


def _building(a, x, y_base, w, h, ramp, windows=True, roof=None, lit=1):
    """A block seen from the front: face, lit left edge, window rows."""
    x0, x1 = int(x), int(x + w)
    y0 = int(y_base - h)
    x0c, x1c = max(x0, 0), min(x1, W)
    if x1c <= x0c:
        return
    a[max(y0, 0):int(y_base), x0c:x1c] = ramp[2]
    if 0 <= x0 < W:
        a[max(y0, 0):int(y_base), x0] = ramp[min(3 + lit, len(ramp) - 1)]
    if 0 <= x1 - 1 < W:
        a[max(y0, 0):int(y_base), x1 - 1] = ramp[1]
    if y0 >= 0:
        a[y0, x0c:x1c] = roof if roof is not None else ramp[min(4, len(ramp) - 1)]
    if windows and w >= 5 and h >= 6:
        for wy in range(y0 + 3, int(y_base) - 2, 4):
            for wx in range(x0 + 2, x1 - 2, 3):
                if 0 <= wx < W and 0 <= wy < H:
                    a[wy, wx] = ramp[0] if (wx * 7 + wy * 3) % 5 else PAL.sand[5]


# ---- the kinds ----------------------------------------------------------------------

def _plains(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.6, 4.8, 4, rng)
    top = _ridge(rng, horizon, 9)
    _fill_ridge(a, top, horizon, PAL.forest[2:6])
    _ground(a, horizon, PAL.grass, 4.6, 1.6, seed=rng.next() % 50)
    _trees_row(a, rng, horizon + 2, 9, 3.0, PAL.forest)
    _scatter(a, rng, horizon, 700, _tuft(PAL.grass[1], PAL.grass[5]))
    if variant:
        _road(a, horizon, side_b)


def _desert(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 2.6, 5.0, 2, rng)
    top = _ridge(rng, horizon, 7, 2)
    _fill_ridge(a, top, horizon, PAL.sand[2:6])
    rows = H - horizon
    y = np.arange(rows, dtype=float)[:, None] / (rows - 1)
    xx = np.arange(W, dtype=float)[None, :]
    v = 4.6 - 2.4 * y + 0.8 * np.sin(xx / (26.0 - 10 * y) + 30.0 * y ** 1.3) * (0.3 + y)
    a[horizon:] = dither(np.clip(v, 0, 5), PAL.sand)
    _scatter(a, rng, horizon, 40, _stone(PAL.rough))
    _scatter(a, rng, horizon, 60, _tuft(PAL.khaki[1], PAL.khaki[3]))
    if variant:
        _road(a, horizon, side_b)


def _rough(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.4, 4.6, 3, rng)
    top = _ridge(rng, horizon, 12, 4)
    _fill_ridge(a, top, horizon, PAL.rough[2:6])
    _ground(a, horizon, PAL.rough, 4.4, 1.4, 0.6, rng.next() % 50)
    patch = blobs(rng, 10, (0, W), (horizon, H), (20, 50), (4, 10))[horizon:] > 0.5
    sub = a[horizon:]
    sub[patch] = np.where(sub[patch] > PAL.rough[2], PAL.khaki[3], PAL.khaki[2])
    _scatter(a, rng, horizon, 160, _stone(PAL.mountains))
    _scatter(a, rng, horizon, 160, _tuft(PAL.khaki[0], PAL.khaki[4]))
    if variant:
        _road(a, horizon, side_b)


def _forest(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.6, 4.8, 2, rng)
    # the wood's edge: a dense wall of crowns over the horizon
    top = _ridge(rng, horizon, 14, 4)
    _fill_ridge(a, top, horizon + 6, PAL.forest[1:5])
    for x in range(0, W, 5):
        _tree(a, x + rng.uniform(-2, 2), horizon + 5, rng.uniform(4, 7), PAL.forest,
              "conifer" if rng.random() < 0.5 else "round")
    _ground(a, horizon + 6, PAL.forest, 4.2, 2.0, 0.5, rng.next() % 50)
    _scatter(a, rng, horizon + 6, 500, _tuft(PAL.forest[1], PAL.grass[4]))
    if variant:
        _road(a, horizon + 6, side_b)
    # thickets standing about the clearing, larger nearer
    spots = sorted((rng.random() ** 1.3, rng.uniform(0, W)) for _ in range(26))
    for t, x in spots:
        y = horizon + 8 + t * (H - horizon - 10)
        for k in range(3):
            _tree(a, x + rng.uniform(-6, 6) * (0.5 + t), y + rng.uniform(-2, 2), 3 + 7 * t,
                  PAL.forest, "conifer" if rng.random() < 0.6 else "round")
    # trees framing the clearing at the sides
    for x, s in ((8, 14), (26, 10), (300, 16), (284, 11), (314, 9)):
        _tree(a, x + rng.uniform(-3, 3), H - rng.uniform(4, 30), s, PAL.forest, "conifer")


def _hills(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.4, 4.7, 3, rng)
    top = _ridge(rng, horizon, 16, 3)
    _fill_ridge(a, top, horizon, PAL.hills[2:6])
    # rolling ridges one behind the other, larger toward the viewer: each lit
    # along its crest and shaded down into the fold before the next
    _ground(a, horizon, PAL.hills, 4.0, 2.0, 0.2, rng.next() % 50)
    x = np.arange(W, dtype=float)
    layers = 5
    for i in range(layers):
        t = (i + 1.0) / (layers + 1.0)
        base = horizon + t * (H - horizon)
        amp = 3 + 14 * t
        ph, p = rng.uniform(0, 6.3), rng.uniform(30, 60)
        crest = base - amp * (0.5 + 0.5 * np.sin(x / p + ph)) * (0.6 + 0.4 * np.sin(x / 17.0 + ph * 2))
        yy = np.arange(H, dtype=float)[:, None]
        depth = (yy - crest[None, :]) / (amp + 10.0)
        v = 4.6 - 2.8 * np.clip(depth, 0, 1) - 0.6 * t
        v += 0.25 * np.sin(x[None, :] / 11.0 + yy / 7.0)
        m = yy >= crest[None, :]
        part = dither(np.clip(v, 0, 5), PAL.hills)
        a[m] = part[m]
        for xi in range(W):
            _put(a, xi, int(crest[xi]), PAL.hills[5])
    _scatter(a, rng, horizon, 260, _tuft(PAL.grass[1], PAL.hills[5]))
    if variant:
        _road(a, horizon, side_b)


def _mountains(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 0.6, 4.4, 2, rng)
    # peaks rising high, snow on their tops
    x = np.arange(W, dtype=float)
    top = np.full(W, float(horizon))
    for _ in range(5):
        cx, hgt, wid = rng.uniform(0, W), rng.uniform(14, horizon - 2), rng.uniform(30, 70)
        top = np.minimum(top, horizon - hgt * np.clip(1 - np.abs(x - cx) / wid, 0, 1))
    lit_side = np.gradient(top) > 0          # faces the light on the left
    snow_line = top + 7 + 3 * np.sin(x / 3.0)
    top = np.round(top).astype(int)
    for xi in range(W):
        for yy in range(max(top[xi], 0), horizon):
            if yy < snow_line[xi] and top[xi] < horizon - 12:
                a[yy, xi] = PAL.snow[2] if lit_side[xi] else PAL.snow[0]
            else:
                f = (yy - top[xi]) / max(horizon - top[xi], 1)
                a[yy, xi] = (PAL.mountains[4] if f < 0.5 else PAL.mountains[3]) if lit_side[xi] else \
                    (PAL.mountains[2] if f < 0.5 else PAL.mountains[1])
    _ground(a, horizon, PAL.mountains, 4.2, 1.2, 0.7, rng.next() % 50)
    _scatter(a, rng, horizon, 240, _stone(PAL.mountains))
    snow = blobs(rng, 6, (0, W), (horizon, horizon + 40), (10, 30), (2, 5))[horizon:] > 0.6
    a[horizon:][snow] = PAL.snow[1]
    if variant:
        _road(a, horizon, side_b)


def _river(a, rng, horizon, variant, side_b):
    _plains_base(a, rng, horizon)
    # the river across the middle distance, banks of sand
    y0 = horizon + 22
    xx = np.arange(W, dtype=float)
    mid = y0 + 4 * np.sin(xx / 37.0 + rng.uniform(0, 6)) + xx * 0.03
    half = 5 + xx * 0.012
    for x in range(W):
        top, bot = int(mid[x] - half[x]), int(mid[x] + half[x])
        a[top - 1:top + 1, x] = PAL.beach[1]
        a[bot:bot + 2, x] = PAL.beach[0]
        for y in range(top + 1, bot):
            f = (y - top) / max(bot - top, 1)
            a[y, x] = PAL.river[3] if f < 0.25 else PAL.river[2] if f < 0.7 else PAL.river[1]
        if x % 7 == rng.next() % 7:
            a[int(mid[x]), x:x + 3] = PAL.river[4]
    if variant:
        _road(a, horizon, side_b)
        # the bridge where the road crosses
        for y in range(int(mid.min() - half.max() - 2), int(mid.max() + half.max() + 3)):
            t = _depth(y, horizon)
            cx = ROAD_VX + (ROAD_BX - ROAD_VX) * t
            hw = 1.0 + ROAD_HALF * t
            for x in (int(cx - hw) - 2, int(cx + hw) + 2):
                _put(a, x, y, PAL.city[4])
                _put(a, x + 1, y, PAL.city[1])


def _plains_base(a, rng, horizon):
    _sky(a, horizon, 1.6, 4.8, 3, rng)
    top = _ridge(rng, horizon, 8)
    _fill_ridge(a, top, horizon, PAL.forest[2:6])
    _ground(a, horizon, PAL.grass, 4.6, 1.8, seed=rng.next() % 50)
    _scatter(a, rng, horizon, 500, _tuft(PAL.grass[1], PAL.grass[5]))


def _water(a, horizon, ramp, rng, crests, deep=3.6, near=1.0, calm=1.0):
    rows = H - horizon
    y = np.arange(rows, dtype=float)[:, None] / (rows - 1)
    xx = np.arange(W, dtype=float)[None, :]
    v = deep - (deep - near) * y ** 0.7
    v = v + 0.45 * calm * np.sin(xx / (9.0 + 20.0 * y) + 40.0 * y ** 1.4) * (0.4 + y)
    a[horizon:] = dither(np.clip(v, 0, len(ramp) - 1.0), ramp)
    a[horizon] = ramp[-1]
    for _ in range(crests):
        t = rng.random() ** 0.8
        yy = horizon + 2 + int(t * (rows - 3))
        x0 = int(rng.uniform(0, W))
        length = 2 + int(t * 7)
        for k in range(length):
            _put(a, x0 + k, yy, ramp[-1] if k < length - 1 else ramp[-2])
        if t > 0.5:
            for k in range(1, length):
                _put(a, x0 + k, yy + 1, ramp[1])


def _shallows(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 2.0, 5.0, 3, rng)
    _water(a, horizon, PAL.shallows, rng, 120, 3.6, 1.0, 0.8)
    a[horizon - 1] = PAL.sea[2]
    bars = blobs(rng, 7, (0, W), (horizon + 10, H), (25, 60), (4, 9))[horizon:]
    sub = a[horizon:]
    sub[bars > 0.55] = PAL.beach[2]
    sub[(bars > 0.45) & (bars <= 0.55)] = PAL.shallows[4]
    sub[bars > 0.8] = PAL.beach[1]
    if variant:
        # a causeway: the road on a stone bank through the water
        _perspective_road(a, horizon, ROAD_VX, ROAD_BX, ROAD_HALF + 12, PAL.rough[3], PAL.rough[2],
                          PAL.rough[3], dashes=False)
        _road(a, horizon, side_b)


def _sea(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 2.2, 5.0, 3, rng)
    _water(a, horizon, PAL.sea, rng, 260)


def _capital(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.4, 4.8, 3, rng)
    # the skyline and, in its middle, the capitol with its dome and flags
    x = 0
    while x < W:
        w = rng.uniform(10, 22)
        _building(a, x, horizon, w, rng.uniform(6, 16), PAL.city)
        x += w + rng.uniform(0, 3)
    cx = 150
    _building(a, cx - 46, horizon, 92, 12, PAL.parchment, roof=PAL.parchment[3])
    for px in range(int(cx - 42), int(cx + 44), 6):
        a[horizon - 11:horizon - 1, px] = PAL.parchment[0]
    c = Canvas(W, H)
    c.ellipse(cx, horizon - 13, 16, 12, 1, math.pi, 2 * math.pi)
    m = c.a == 1
    a[m] = PAL.parchment[2]
    a[m & (np.arange(W)[None, :] < cx - 4)] = PAL.parchment[3]
    a[horizon - 26:horizon - 13, int(cx)] = PAL.grey[1]
    for fx in (cx - 40, cx + 40):
        a[horizon - 22:horizon - 11, int(fx)] = PAL.grey[2]
        a[horizon - 22:horizon - 18, int(fx) + 1:int(fx) + 7] = PAL.nation_shades(2)[1]
    # the square: pale paving in perspective
    _ground(a, horizon, PAL.city, 5.0, 3.0, 0.2, rng.next() % 50)
    for k in range(-12, 13, 2):
        for y in range(horizon + 6, H):
            t = _depth(y, horizon)
            _put(a, int(cx + k * 40 * t), y, PAL.city[2])
    y = horizon + 2
    step = 2.0
    while y < H:
        a[int(y), :] = PAL.city[2]
        step *= 1.35
        y += step
    # clipped hedges along the square's sides
    for y in range(horizon + 4, H):
        t = _depth(y, horizon)
        for k in (-1, 1):
            x0 = int(cx + k * 150 * t)
            w = int(2 + 14 * t)
            xs = range(x0, x0 + w) if k > 0 else range(x0 - w, x0)
            for xh in xs:
                _put(a, xh, y, PAL.forest[3] if (xh + y) % 4 else PAL.forest[2])
            _put(a, xs.start if k > 0 else xs.stop - 1, y, PAL.forest[4])


def _city(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.2, 4.6, 2, rng)
    x = -4
    while x < W:
        w = rng.uniform(12, 28)
        h = rng.uniform(8, horizon - 2)
        _building(a, x, horizon, w, h, PAL.city if rng.random() < 0.7 else PAL.roof)
        x += w + rng.uniform(-2, 2)
    # the pavement in front of the blocks, with lamps
    a[horizon:horizon + 5, :] = PAL.city[4]
    a[horizon + 4, :] = PAL.city[2]
    for lx in range(10, W, 34):
        a[horizon - 9:horizon + 3, lx] = PAL.grey[1]
        a[horizon - 9, lx - 1:lx + 2] = PAL.fire[6]
    # the street: asphalt, lane lines running to the blocks, a crossing
    top = horizon + 5
    _ground(a, top, PAL.road, 3.0, 1.2, 0.12, rng.next() % 50)
    vx = 160
    for k in (-3, -1, 1, 3):
        for y in range(top + 1, H):
            t = _depth(y, top)
            if int(10.0 * math.log(1.0 + 9.0 * t)) % 2 == 0:
                for dx in range(int(t * 2) + 1):
                    _put(a, int(vx + k * 50 * t) + dx, y, PAL.beach[3])
    for k in (-5, 5):
        for y in range(top + 1, H):
            t = _depth(y, top)
            _put(a, int(vx + k * 50 * t), y, PAL.fire[5])
    cross = int(top + 0.72 * (H - top))
    for y in range(cross, cross + 14):
        t = _depth(y, top)
        for k in range(-12, 13):
            x0 = int(vx + k * 22 * t)
            for dx in range(int(9 * t)):
                _put(a, x0 + dx, y, PAL.city[5])
    # manhole covers
    for _ in range(5):
        t = rng.uniform(0.3, 0.9)
        y = int(top + t * (H - top))
        x = int(vx + rng.uniform(-4, 4) * 50 * t)
        rr = 2 + 4 * t
        for yy in range(int(y - rr * 0.4), int(y + rr * 0.4) + 1):
            for xx in range(int(x - rr), int(x + rr) + 1):
                if ((xx - x) / rr) ** 2 + ((yy - y) / (rr * 0.4)) ** 2 <= 1:
                    _put(a, xx, yy, PAL.road[0])


def _army_base(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.4, 4.7, 3, rng)
    top = _ridge(rng, horizon, 6)
    _fill_ridge(a, top, horizon, PAL.forest[2:6])
    # barracks, a round-roofed hangar, a water tower
    _building(a, 12, horizon, 40, 9, PAL.khaki, roof=PAL.khaki[1])
    _building(a, 60, horizon, 30, 8, PAL.khaki, roof=PAL.khaki[1])
    c = Canvas(W, H)
    c.ellipse(180, horizon, 34, 18, 1, math.pi, 2 * math.pi)
    m = c.a == 1
    xs = np.arange(W)[None, :]
    a[m] = PAL.steel[3]
    a[m & (xs < 170)] = PAL.steel[4]
    a[m & (xs > 200)] = PAL.steel[2]
    a[horizon - 10:horizon, 172:188] = PAL.grey[1]
    a[horizon - 24:horizon, 262] = PAL.grey[1]
    a[horizon - 24:horizon, 274] = PAL.grey[1]
    a[horizon - 32:horizon - 22, 258:279] = PAL.khaki[2]
    a[horizon - 32, 258:279] = PAL.khaki[4]
    # the ground: trodden earth and gravel, vehicle tracks
    _ground(a, horizon, PAL.khaki, 4.4, 1.6, 0.4, rng.next() % 50)
    for k, off in ((0, 60), (1, 64), (2, 250), (3, 256)):
        for y in range(horizon + 1, H):
            t = _depth(y, horizon)
            _put(a, int(160 + (off - 160) * t + 20 * math.sin(t * 4 + k)), y, PAL.rough[1])
    _scatter(a, rng, horizon, 200, _stone(PAL.rough))
    # the fence along the horizon
    for x in range(0, W):
        a[horizon + 1, x] = PAL.grey[3]
        if x % 8 == 0:
            a[horizon - 5:horizon + 2, x] = PAL.grey[1]
        if (x // 2) % 2 == 0:
            a[horizon - 3, x] = PAL.grey[3]
    # sandbags in the foreground
    for bx in (14, 36, 280, 302):
        for k in range(3):
            c = Canvas(W, H)
            c.ellipse(bx + k * 7 - 7, H - 8, 4.5, 3, 1)
            a[c.a == 1] = PAL.khaki[3]
            a[(c.a == 1) & (np.arange(H)[:, None] > H - 8)] = PAL.khaki[1]


def _naval_base(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.8, 4.9, 3, rng)
    if variant == 0:
        # harbour water; the quay with cranes and sheds along the horizon
        _water(a, horizon, PAL.sea, rng, 160, 3.8, 1.6, 0.6)
        a[horizon - 6:horizon + 1, :] = PAL.city[3]
        a[horizon - 6, :] = PAL.city[5]
        a[horizon, :] = PAL.city[1]
        quay_y = horizon - 6
    else:
        # the quay's concrete in front, the water beyond it
        water_top = horizon
        quay = horizon + 26
        _water(a, water_top, PAL.sea, rng, 40, 3.4, 2.4, 0.5)
        _ground(a, quay, PAL.city, 4.4, 2.6, 0.2, rng.next() % 50)
        a[quay, :] = PAL.city[5]
        a[quay + 1, :] = PAL.city[1]
        for x in range(8, W, 38):
            a[quay + 3:quay + 7, x:x + 4] = PAL.grey[1]
            a[quay + 3, x:x + 4] = PAL.grey[4]
        for y in range(quay + 2, H):
            t = (y - quay) / float(H - quay)
            for k in (-2, 2):
                _put(a, int(160 + k * 60 * t + k * 10), y, PAL.sand[4])
        quay_y = horizon
    # sheds and cranes on the far quay
    for x in range(0, W, 46):
        _building(a, x + 4, quay_y, 30, 8, PAL.roof, windows=False, roof=PAL.roof[3])
    for cx in (70, 190, 280):
        # a quay crane: an A-frame on the quay, its cab, the boom over the water
        c = Canvas(W, H)
        top = quay_y - 24
        c.line([(cx - 7, quay_y), (cx, top), (cx + 7, quay_y)], 1.6, 1)
        c.line([(cx - 4, quay_y - 10), (cx + 4, quay_y - 10)], 1.0, 1)
        c.line([(cx - 24, top - 1), (cx + 12, top - 1)], 2.0, 2)
        c.line([(cx - 24, top - 1), (cx, top - 8), (cx + 12, top - 1)], 1.0, 3)
        c.rect(cx - 3, top - 6, 7, 5, 4)
        c.line([(cx - 20, top), (cx - 20, top + 9)], 1.0, 3)
        m = c.a
        a[m == 1] = PAL.sand[1]
        a[m == 2] = PAL.sand[2]
        a[m == 3] = PAL.grey[1]
        a[m == 4] = PAL.roof[2]
        a[top + 9:top + 11, cx - 21:cx - 18] = PAL.grey[1]
    # a docked warship's grey silhouette
    sx = 110
    a[quay_y - 5:quay_y, sx:sx + 56] = PAL.steel[2]
    a[quay_y - 10:quay_y - 5, sx + 18:sx + 34] = PAL.steel[3]
    a[quay_y - 16:quay_y - 10, sx + 26] = PAL.steel[1]


def _air_base(a, rng, horizon, variant, side_b):
    _sky(a, horizon, 1.6, 4.9, 3, rng)
    # hangars and the tower along the horizon
    for x in (6, 56, 206):
        c = Canvas(W, H)
        c.poly([(x, horizon), (x + 6, horizon - 12), (x + 38, horizon - 12), (x + 44, horizon)], 1)
        m = c.a == 1
        a[m] = PAL.steel[3]
        a[m & (np.arange(H)[:, None] == horizon - 12)] = PAL.steel[5]
        a[horizon - 7:horizon, x + 12:x + 32] = PAL.grey[1]
    a[horizon - 26:horizon, 150:158] = PAL.city[4]
    a[horizon - 26:horizon, 150] = PAL.city[5]
    a[horizon - 32:horizon - 26, 146:162] = PAL.steel[1]
    a[horizon - 31:horizon - 28, 147:161] = PAL.sky[5]
    a[horizon - 34, 146:162] = PAL.city[5]
    a[horizon - 38:horizon - 32, 154] = PAL.grey[1]
    # grass strip, then the concrete apron and the runway
    a[horizon:horizon + 4, :] = PAL.grass[3]
    _ground(a, horizon + 4, PAL.city, 4.6, 2.8, 0.15, rng.next() % 50)
    vx = 160
    for y in range(horizon + 5, H):
        t = _depth(y, horizon + 4)
        for k in (-3.2, 3.2):
            _put(a, int(vx + k * 40 * t), y, PAL.WHITE)
        if int(14.0 * math.log(1.0 + 9.0 * t)) % 2 == 0:
            for x in range(int(vx - 1 - t * 2), int(vx + 1 + t * 2)):
                _put(a, x, y, PAL.WHITE)
        # threshold bars near the viewer
        if t > 0.8:
            for k in range(-6, 7):
                if k:
                    x = int(vx + k * 18 * t)
                    for dx in range(int(t * 6)):
                        _put(a, x + dx - int(t * 3), y, PAL.WHITE)
    # tyre marks
    for _ in range(30):
        t = rng.uniform(0.2, 1.0)
        y = int(horizon + 4 + t * (H - horizon - 5))
        x = int(vx + rng.uniform(-1.2, 1.2) * 40 * t)
        for dx in range(int(3 + t * 12)):
            _put(a, x + dx, y, PAL.city[1])


def _heli_sky():
    import backdrops
    return backdrops.back130b()


def _high_sky(rng):
    """High above the clouds: deep blue above, a white cloud deck below."""
    a = np.zeros((H, W), np.uint8)
    y = np.arange(H, dtype=float)[:, None] / (H - 1)
    v = np.repeat(0.0 + 4.2 * y ** 1.2, W, axis=1)
    a[:] = dither(np.minimum(v, 5.0), PAL.sky)
    deck = blobs(rng, 16, (0, W), (112, 176), (26, 60), (8, 14))
    far = blobs(rng, 8, (0, W), (92, 112), (30, 70), (3, 5))
    cloud = np.maximum(deck, far * 0.8)
    m = cloud > 0.3
    shade = np.clip(3.0 + cloud * 2.5 - (np.arange(H)[:, None] - 120) / 50.0, 0, 5.999)
    cl = dither(np.minimum(shade, 5.0), [PAL.sky[2], PAL.sky[3], PAL.sky[4], PAL.sky[5],
                                         PAL.snow[1], PAL.WHITE])
    a[m] = cl[m]
    # a thin contrail high up
    for x in range(40, 230):
        yy = int(30 + (x - 40) * 0.12)
        a[yy, x] = PAL.sky[5] if x % 9 else PAL.sky[4]
    return a


DRAW = {0: _plains, 1: _desert, 2: _rough, 3: _forest, 16: _hills, 4: _mountains,
        5: _river, 6: _shallows, 7: _sea, 8: _capital, 9: _city, 11: _army_base,
        12: _naval_base, 15: _air_base}

LAND_HORIZON = {"b": 36, "f": 30}
SEA_HORIZON = {"b": 52, "f": 48}


def battlefield(kind, variant, side):
    if kind == 13:
        return _heli_sky()
    rng = Rng(1000 + 37 * kind + 11 * variant + (5 if side == "f" else 0))
    if kind == 14:
        return _high_sky(rng)
    if kind == 7 and variant == 0 and side == "f":
        import backdrops
        return backdrops.back070f()
    a = np.zeros((H, W), np.uint8)
    horizon = (SEA_HORIZON if kind in (7,) else LAND_HORIZON)[side]
    if kind == 4 or (kind == 12 and variant == 0):
        horizon += 12        # room for the peaks, or for the cranes over the far quay
    DRAW[kind](a, rng, horizon, variant, side == "b")
    if side == "f":
        a = a[:, ::-1].copy()
    return a


def checks(a):
    return ["key pixels in an opaque picture"] if (a == 0).any() else []

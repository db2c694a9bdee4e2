"""The map's battle effects: bitmap 147 (muzzle flashes and shell bursts,
then a fiery explosion growing and fading, at 32 and 16 px) and the bomb
strips 8800 / 8802 (32 px) and 8994 / 8993 (16 px): a bomb bursting on land
(fire and flying dirt, then a dust cloud) and on water (splash columns
rising and falling).

Layout of 147 (256 x 80): row y 0 eight 32-px firing frames; row y 32 eight
32-px destruction frames; row y 64 eight 16-px firing frames from x 0 and
eight 16-px destruction frames from x 128. A bomb strip is 9 frames of s x s
side by side. Everything is clipped to the hex shape; index 0 is the
transparent key, and no drawn pixel is 0.

Each frame is a function of its progress, drawn per pixel with numpy: the
same shapes at both sizes, with fewer details at 16 px.
"""

import numpy as np

from hexgeom import hex_mask
from palette import PAL

FIRE = PAL.fire                  # 8 indexes, dark red to near white
SMOKE = PAL.grey[1:8]            # dark to light grey
DIRT = PAL.rough                 # 6 browns, dark to light
SAND = PAL.sand
FOAM = [PAL.sea[4], PAL.sea[5], PAL.shallows[4], PAL.sky[5], PAL.WHITE]

FIRE_W = 256
FIRE_H = 80
FRAMES = 8
BOMB_FRAMES = 9


def _grid(s):
    y, x = np.mgrid[0:s, 0:s].astype(float)
    return x + 0.5, y + 0.5


def _hash(s, seed):
    """Fixed per-pixel noise in [0, 1)."""
    return np.random.default_rng(seed).random((s, s))


def _ragged(theta, seed, amount):
    """An irregular outline: 1 + a sum of a few sines of the angle."""
    rng = np.random.default_rng(seed)
    r = np.ones_like(theta)
    for k in (3, 5, 7, 11):
        r += amount / k * 2.2 * np.sin(k * theta + rng.uniform(0, 2 * np.pi))
    return r


def _fire_index(heat):
    """Heat in [0, 1] -> fire ramp index (0 heat -> the darkest red)."""
    k = np.clip((heat * len(FIRE)).astype(int), 0, len(FIRE) - 1)
    return np.array(FIRE, dtype=np.uint8)[k]


def _ramp(values, t):
    k = np.clip((t * len(values)).astype(int), 0, len(values) - 1)
    return np.array(values, dtype=np.uint8)[k]


def _finish(cell, s):
    cell[~hex_mask(s)] = 0
    return cell


# ---- the firing frames: a star-shaped muzzle flash, then a smoke puff ----------

def firing_frame(s, f):
    sc = s / 32.0
    x, y = _grid(s)
    cx, cy = s / 2.0, s / 2.0
    dx, dy = x - cx, y - cy
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    noise = _hash(s, 100 + f)
    cell = np.zeros((s, s), np.uint8)

    # Smoke first (the flash draws over it): a puff that grows and thins.
    smoke_r = sc * (0, 0, 3, 6, 9, 11, 12.5, 13.5)[f]
    smoke_density = (0, 0, 0.9, 1.0, 0.95, 0.75, 0.5, 0.28)[f]
    if smoke_r > 0:
        edge = smoke_r * _ragged(theta, 200 + f, 0.25)
        inside = r < edge
        shade = 1.0 - r / np.maximum(edge, 1e-6)          # light in the middle
        lit = np.clip(shade * 0.6 + (-(dx + dy) / (2.5 * s)) + 0.25, 0, 0.999)
        keep = inside & (noise < smoke_density)
        cell[keep] = _ramp(SMOKE, lit)[keep]

    # The flash: a hot core and eight rays, largest in frame 1.
    core = sc * (3.5, 5.5, 5.0, 3.0, 1.5, 0, 0, 0)[f]
    ray = sc * (8, 14, 12, 7, 0, 0, 0, 0)[f]
    if core > 0:
        spikes = np.abs(np.cos(4 * theta)) ** 6                 # 8 narrow rays
        reach = core + (ray - core) * spikes
        flash = r < reach
        heat = np.clip(1.05 - r / np.maximum(reach, 1e-6) * 0.85, 0, 0.999)
        heat *= (1.0, 1.0, 0.92, 0.8, 0.7, 0, 0, 0)[f]
        cell[flash] = _fire_index(heat)[flash]

    # A few sparks flying out while the smoke spreads.
    if 2 <= f <= 6:
        rng = np.random.default_rng(300 + f)
        for _ in range(int(7 * sc) + 2):
            a = rng.uniform(0, 2 * np.pi)
            d = sc * (5 + 2.2 * f) * rng.uniform(0.7, 1.15)
            px, py = int(cx + d * np.cos(a)), int(cy + d * np.sin(a))
            if 0 <= px < s and 0 <= py < s:
                cell[py, px] = FIRE[7 - min(f, 4)]
    return _finish(cell, s)


# ---- the destruction frames: a fireball that grows, breaks up and fades -----------

def destruction_frame(s, f):
    sc = s / 32.0
    x, y = _grid(s)
    cx, cy = s / 2.0, s / 2.0 + sc * 1.5
    # Heat rises: the ball drifts up and stretches as it grows.
    cy -= sc * (0, 0.5, 1, 2, 3, 4, 4.5, 5)[f]
    dx, dy = x - cx, (y - cy) * (1.0 + 0.04 * f)
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    noise = _hash(s, 400 + f)
    cell = np.zeros((s, s), np.uint8)

    radius = sc * (4, 8, 11, 13, 14, 14.5, 14.5, 14)[f]
    heat_max = (1.0, 1.0, 0.98, 0.9, 0.72, 0.5, 0.3, 0.14)[f]
    smoke_part = (0.0, 0.0, 0.12, 0.3, 0.5, 0.68, 0.82, 0.92)[f]
    density = (1, 1, 1, 1, 0.95, 0.8, 0.55, 0.32)[f]

    edge = radius * _ragged(theta, 500 + f, 0.16)
    rel = r / np.maximum(edge, 1e-6)
    inside = rel < 1.0
    # Inner fire with ragged tongues, outer smoke ring.
    fire_limit = (1.0 - smoke_part) * _ragged(theta, 600 + f, 0.22)
    in_fire = inside & (rel < fire_limit)
    in_smoke = inside & ~in_fire & (noise < density)
    heat = np.clip(heat_max * np.clip(1.0 - rel / np.maximum(fire_limit, 1e-6), 0, 1) ** 0.6
                   + (noise - 0.5) * 0.15, 0, 0.999)
    cell[in_fire] = _fire_index(heat)[in_fire]
    lit = np.clip(0.55 - rel * 0.35 + (-(dx + dy) / (2.0 * s)) + (noise - 0.5) * 0.2, 0, 0.999)
    cell[in_smoke] = _ramp(SMOKE[:5], lit)[in_smoke]

    # Debris and embers thrown out.
    if f >= 2:
        rng = np.random.default_rng(700)
        for _ in range(int(10 * sc) + 3):
            a = rng.uniform(0, 2 * np.pi)
            d = sc * rng.uniform(4, 7) * (1 + 0.5 * f)
            px = int(cx + d * np.cos(a))
            py = int(cy + d * np.sin(a) + sc * 0.25 * f * f * 0.3)
            if 0 <= px < s and 0 <= py < s and cell[py, px] == 0:
                cell[py, px] = FIRE[max(1, 6 - f)] if f < 6 else PAL.OUTLINE
    return _finish(cell, s)


# ---- the bomb strips ---------------------------------------------------------------

def bomb_land_frame(s, f):
    """A bomb bursting on land: a flash, a fireball throwing up a fan of dirt,
    then a brown dust cloud that settles and thins."""
    sc = s / 32.0
    x, y = _grid(s)
    cx, cy = s / 2.0, s / 2.0 + sc * 4
    dx, dy = x - cx, y - cy
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    noise = _hash(s, 800 + f)
    cell = np.zeros((s, s), np.uint8)

    # Dust: a low, wide cloud from frame 2 on.
    dust_r = sc * (0, 0, 6, 9, 11, 12.5, 13.5, 14, 14)[f]
    dust_density = (0, 0, 1, 1, 0.95, 0.85, 0.65, 0.45, 0.25)[f]
    if dust_r > 0:
        ex, ey = dx, dy * 1.5 + sc * 1.5                     # flattened, sitting low
        rr = np.hypot(ex, ey) / (dust_r * _ragged(theta, 900 + f, 0.3))
        keep = (rr < 1) & (noise < dust_density)
        lit = np.clip(0.75 - rr * 0.45 - dy / (2.5 * s) + (noise - 0.5) * 0.25, 0, 0.999)
        cell[keep] = _ramp(DIRT, lit)[keep]

    # The crater's scorched ground.
    if f >= 3:
        crater = np.hypot(dx, dy * 1.8) < sc * 4
        cell[crater & (noise < 0.85)] = DIRT[0]

    # Dirt thrown up: clods along a fan of rays pointing upwards.
    if 1 <= f <= 7:
        rng = np.random.default_rng(1000)
        for _ in range(int(16 * sc) + 4):
            a = rng.uniform(-np.pi * 0.85, -np.pi * 0.15)     # upwards
            v = rng.uniform(0.6, 1.0)
            t = f / 4.0
            px = cx + np.cos(a) * v * sc * 11 * t
            py = cy + np.sin(a) * v * sc * 16 * t + sc * 6 * t * t
            size = 2 if s == 32 and rng.random() < 0.5 else 1
            ix, iy = int(px), int(py)
            c = DIRT[int(rng.integers(0, 3))]
            cell[max(iy, 0):max(iy + size, 0), max(ix, 0):max(ix + size, 0)] = c

    # The fireball: frames 0-4, hottest first.
    fire_r = sc * (4, 7.5, 8.5, 7, 4.5, 2, 0, 0, 0)[f]
    heat_max = (1.0, 1.0, 0.9, 0.75, 0.55, 0.35, 0, 0, 0)[f]
    if fire_r > 0:
        fy = dy + sc * 0.6 * f                                # rises a little
        rr = np.hypot(dx, fy * 1.1) / (fire_r * _ragged(theta, 1100 + f, 0.18))
        inside = rr < 1
        heat = np.clip(heat_max * np.clip(1 - rr, 0, 1) ** 0.5 + (noise - 0.5) * 0.15, 0, 0.999)
        cell[inside] = _fire_index(heat)[inside]
    return _finish(cell, s)


def bomb_water_frame(s, f):
    """A bomb bursting on water: a flash, three white splash columns rising
    and falling back in spray, and a ring of foam spreading out."""
    sc = s / 32.0
    x, y = _grid(s)
    cx, base = s / 2.0, s / 2.0 + sc * 7
    noise = _hash(s, 1200 + f)
    cell = np.zeros((s, s), np.uint8)

    # The foam ring on the water.
    ring_r = sc * (2, 4, 6, 8, 9.5, 11, 12, 13, 13.5)[f]
    ring_w = sc * (2, 2.5, 3, 3, 3, 2.5, 2.2, 2, 1.6)[f]
    ring_density = (1, 1, 1, 1, 0.95, 0.85, 0.7, 0.5, 0.3)[f]
    rr = np.hypot(x - cx, (y - base) * 2.4)
    ring = (np.abs(rr - ring_r) < ring_w) & (noise < ring_density)
    cell[ring] = _ramp(FOAM[:4], np.clip(1 - np.abs(rr - ring_r) / max(ring_w, 1e-6), 0, 0.999))[ring]

    # The columns: heights rise to frame 3 and fall back.
    height = sc * (0, 8, 15, 20, 21, 18, 13, 7, 3)[f]
    columns = ((-4.5, 0.8, 2.2), (0.0, 1.0, 3.0), (4.5, 0.75, 2.2)) if s == 32 else \
        ((-3.0, 0.8, 2.0), (0.0, 1.0, 2.4), (3.0, 0.75, 2.0))
    for k, (off, tall, half) in enumerate(columns):
        h = height * tall
        if h <= 0:
            continue
        px = cx + off * sc * (1 + 0.08 * f)                   # spreading apart
        top = base - h
        w = half * sc * 2 * (1 + 0.12 * f) / 2 if s == 32 else half * (1 + 0.08 * f) / 2 + 0.3
        within = (np.abs(x - px) < w * (0.6 + 0.4 * (y - top) / max(h, 1e-6))) & (y > top) & (y < base)
        # Falling frames break the column into spray.
        density = 1.0 if f <= 4 else (0.8, 0.6, 0.45, 0.3)[f - 5]
        keep = within & (noise < density)
        shade = np.clip(0.95 - (x - px + w) / (2.5 * w + 1e-6) * 0.5 + (noise - 0.5) * 0.2, 0, 0.999)
        cell[keep] = _ramp(FOAM, shade)[keep]
        # Droplets over the top and falling to the sides.
        rng = np.random.default_rng(1300 + 10 * k + f)
        for _ in range(int(5 * sc) + 2):
            dxp = rng.normal(0, 2.2 * sc) + (rng.choice((-1, 1)) * sc * 0.6 * max(f - 3, 0))
            dyp = rng.uniform(-2.5, 1.5) * sc + (sc * 1.2 * max(f - 4, 0) ** 1.3)
            ix, iy = int(px + dxp), int(top + dyp)
            if 0 <= ix < s and 0 <= iy < s:
                cell[iy, ix] = FOAM[4] if rng.random() < 0.6 else FOAM[3]

    # The burst's flash at the water line in the first frames.
    flash_r = sc * (4, 3, 1.5, 0, 0, 0, 0, 0, 0)[f]
    if flash_r > 0:
        fr = np.hypot(x - cx, (y - base) * 1.4)
        inside = fr < flash_r
        cell[inside] = _fire_index(np.clip(1.0 - fr / flash_r * 0.6, 0, 0.999))[inside]
    return _finish(cell, s)


# ---- the pictures ------------------------------------------------------------------

def fire_strip():
    """Bitmap 147."""
    a = np.zeros((FIRE_H, FIRE_W), np.uint8)
    for f in range(FRAMES):
        a[0:32, 32 * f:32 * f + 32] = firing_frame(32, f)
        a[32:64, 32 * f:32 * f + 32] = destruction_frame(32, f)
        a[64:80, 16 * f:16 * f + 16] = firing_frame(16, f)
        a[64:80, 128 + 16 * f:128 + 16 * f + 16] = destruction_frame(16, f)
    return a


def bomb_strip(s, water):
    a = np.zeros((s, BOMB_FRAMES * s), np.uint8)
    draw = bomb_water_frame if water else bomb_land_frame
    for f in range(BOMB_FRAMES):
        a[:, s * f:s * f + s] = draw(s, f)
    return a


def checks(frames, s):
    """Every frame of s x s cells has something drawn and stays in the hex."""
    hm = hex_mask(s)

    def check(a):
        errs = []
        h, w = a.shape
        for y in range(0, h, s):
            for x in range(0, w, s):
                c = a[y:y + s, x:x + s]
                if (c[~hm] != 0).any():
                    errs.append("frame at (%d, %d) draws outside the hex" % (x, y))
                if not c.any():
                    errs.append("frame at (%d, %d) is empty" % (x, y))
        if w // s != frames:
            errs.append("%d frames, wants %d" % (w // s, frames))
        return errs
    check.__doc__ = "%d frames of %d px in the hex" % (frames, s)
    return check


def fire_checks(a):
    errs = []
    for (x0, y0, s) in ((0, 0, 32), (0, 32, 32), (0, 64, 16), (128, 64, 16)):
        errs += ["147 " + e for e in checks(FRAMES, s)(a[y0:y0 + s, x0:x0 + FRAMES * s])]
    return errs

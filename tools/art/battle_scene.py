"""The battle scene's pictures: the panel backgrounds 145 and 146, the
explosion strips 8803 (air targets) and 8804 (others), and the loss mark 142.

The panel background is 520 x 376. The scene draws over it (client pixels):
the defender's panel from (10, 6) and the attacker's from (10, 226), each
with ten fields at these offsets from its origin: terrain icon (10, 6) with
the weapon's sprite and machines digit, party name (54, 6), weapon name
(54, 22), rank letter (66, 38), rank progress blocks 8 x 12 from (86, 38),
attack "%3d" (78, 54), defence "%3d" (138, 54), terrain icon (10, 74),
terrain name (54, 78), terrain bonus "%2d" (138, 94), text gothic 12 on a
transparent background; the machine icons (16 x 16, ten at most) from
(16, 128) and (16, 348); the distance "%2d" (gothic 16) at (144, 180); the
battlefields 320 x 176 at (192, 8) and (192, 192). So the background gives
every text a white well, every icon a sunken frame, and the battlefields a
dark frame. Blue marks the side played at this machine: picture 145 (the
attacker is played here) has a blue attacker and a red defender, 146 the
reverse.

Explosions: seven frames side by side, 48 x 48 (8803) or 40 x 48 (8804),
key 0 around the fire. Frames 0-5 play in a quick burst; the last frame
stays over the lost figure, so it is a burning wreck's smoke, not a flash.
"""

import math

import numpy as np

import chrome
from canvas import Canvas
from chrome import DARK, DARK2, FACE, INK, LIGHT, PANEL, WELL, bevel, put_text, well
from map_fx import FIRE, SMOKE, _fire_index, _ramp, _ragged
from palette import PAL

W, H = 520, 376
BLUE = PAL.nation_shades(1)      # light, mid, dark
RED = PAL.nation_shades(2)

DEFENDER, ATTACKER = (10, 6), (10, 226)
DEFENDER_ICONS, ATTACKER_ICONS = (16, 128), (16, 348)
DISTANCE = (144, 180)
FIELDS = ((192, 8), (192, 192))
FIELD_W, FIELD_H = 320, 176


def _side_panel(a, ox, oy, colours):
    """One side's panel: its box, the wells of its fields and the machine
    icon row below it; ox, oy is the origin the scene draws from."""
    x0, y0 = ox - 4, oy - 2
    a[y0:y0 + 144, x0:x0 + 180] = PANEL
    bevel(a, x0, y0, 180, 144, raised=True, double=False)
    # the side's colour down the box's left edge
    a[y0 + 2:y0 + 142, x0 + 2:x0 + 6] = colours[1]
    a[y0 + 2:y0 + 142, x0 + 2] = colours[0]
    a[y0 + 2:y0 + 142, x0 + 5] = colours[2]
    # terrain / sprite pictures
    chrome.picture_well(a, ox + 10, oy + 6)
    chrome.picture_well(a, ox + 10, oy + 74)
    # name, weapon name, terrain name
    for dy in (6, 22, 78):
        well(a, ox + 52, oy + dy - 2, 118, 16)
    # rank: a chevron, the letter's well, the progress trough (ten blocks)
    cx, cy = ox + 58, oy + 41
    for k in range(2):
        for d in range(4):
            a[cy + k * 4 + d, cx - d] = DARK2
            a[cy + k * 4 + d, cx + d] = DARK2
            a[cy + k * 4 + d + 1, cx - d] = DARK2
            a[cy + k * 4 + d + 1, cx + d] = DARK2
    well(a, ox + 64, oy + 36, 14, 16)
    well(a, ox + 84, oy + 36, 84, 16, fill=PAL.grey[2])
    # attack and defence
    put_text(a, "攻撃", ox + 52, oy + 55, chrome.LABEL_PX, DARK2)
    well(a, ox + 76, oy + 52, 26, 16)
    put_text(a, "防御", ox + 110, oy + 55, chrome.LABEL_PX, DARK2)
    well(a, ox + 136, oy + 52, 26, 16)
    # the terrain's bonus
    put_text(a, "地形効果", ox + 88, oy + 95, chrome.LABEL_PX, DARK2)
    well(a, ox + 136, oy + 92, 18, 16)
    put_text(a, "%", ox + 157, oy + 95, chrome.LABEL_PX, DARK2)
    # machine icons: ten 16 x 16 cells
    ix, iy = ox + 6, oy + 122
    well(a, ix - 1, iy - 1, 162, 18, fill=PAL.grey[6])
    for k in range(1, 10):
        a[iy:iy + 16, ix + 16 * k - 1] = PAL.grey[5]


def _tag(a, text, x, y, colours):
    """A small coloured tab with a white caption."""
    m = chrome.text_mask(text, 12)
    _, _, ix1, _ = chrome.ink_box(m)
    w = ix1 + 10
    a[y:y + 16, x:x + w] = colours[1]
    a[y, x:x + w] = colours[0]
    a[y:y + 16, x] = colours[0]
    a[y + 15, x:x + w] = colours[2]
    a[y:y + 16, x + w - 1] = colours[2]
    put_text(a, text, x + 5, y + 2, 12, PAL.WHITE)
    return w


def _field_frame(a, x, y, colours):
    """The dark frame round a battlefield picture, with the side's colour
    along its right edge."""
    a[y - 2:y + FIELD_H + 2, x - 2:x + FIELD_W + 2] = PAL.grey[0]
    a[y - 2, x - 2:x + FIELD_W + 2] = DARK
    a[y - 2:y + FIELD_H + 2, x - 2] = DARK
    a[y + FIELD_H + 1, x - 2:x + FIELD_W + 2] = LIGHT
    a[y - 2:y + FIELD_H + 2, x + FIELD_W + 1] = LIGHT
    a[y:y + FIELD_H, x:x + FIELD_W] = PAL.grey[1]
    a[y:y + FIELD_H, x + FIELD_W + 3:x + FIELD_W + 6] = colours[1]
    a[y:y + FIELD_H, x + FIELD_W + 3] = colours[0]


def panel(attacker_here):
    """Bitmap 145 (attacker_here) or 146."""
    att, dfn = (BLUE, RED) if attacker_here else (RED, BLUE)
    a = np.full((H, W), FACE, dtype=np.uint8)
    bevel(a, 0, 0, W, H, raised=True, double=True)
    _side_panel(a, *DEFENDER, dfn)
    _side_panel(a, *ATTACKER, att)
    # between the panels: the sides' tabs and the distance
    _tag(a, "防御側", 8, 152, dfn)
    _tag(a, "攻撃側", 8, 202, att)
    # arrows from the attacker's tab up to the defender's
    for k in range(5):
        a[172 + k, 30 - k:31 + k] = DARK2
    a[177:200, 29:32] = DARK2
    put_text(a, "距離", 104, 182, 12, INK)
    well(a, 140, 176, 28, 22)
    _field_frame(a, *FIELDS[0], dfn)
    _field_frame(a, *FIELDS[1], att)
    return a


def panel_checks(attacker_here):
    def check(a):
        errs = []
        for ox, oy in (DEFENDER, ATTACKER):
            for dx, dy in ((54, 6), (54, 22), (54, 78), (78, 54), (138, 54), (138, 94)):
                if a[oy + dy + 4, ox + dx + 2] != WELL:
                    errs.append("field (%d, %d) of the panel at (%d, %d) has no well" % (dx, dy, ox, oy))
        if a[DISTANCE[1] + 6, DISTANCE[0] + 4] != WELL:
            errs.append("no well under the distance")
        want = BLUE[1] if attacker_here else RED[1]
        if a[FIELDS[1][1] + 80, FIELDS[1][0] + FIELD_W + 4] != want:
            errs.append("the attacker's field is not marked %s" % ("blue" if attacker_here else "red"))
        if (a == 0).any():
            errs.append("key pixels in an opaque picture")
        return errs
    return check


# ---- explosions ------------------------------------------------------------------------

def _grid(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(float)
    return x + 0.5, y + 0.5


def wreck_frame(w, air):
    """The frame that stays: dense dark smoke over flame tongues (ground and
    sea), or a black cloud trailing a smoke streak down (air)."""
    h = 48
    x, y = _grid(w, h)
    rng = np.random.default_rng(2900 + (1 if air else 0))
    noise = rng.random((h, w))
    cell = np.zeros((h, w), np.uint8)
    cx = w / 2.0
    if air:
        cy = 18.0
        theta = np.arctan2(y - cy, x - cx)
        rel = np.hypot(x - cx, (y - cy) * 1.15) / (11.0 * _ragged(theta, 2950, 0.22))
        trail = (y > cy) & (y < 44) & (np.abs(x - cx - (y - cy) * 0.25) < 2.2 + (y - cy) * 0.08)
        body = (rel < 1.0) | (trail & (noise < 0.8))
        lit = np.clip(0.55 - rel * 0.3 - (x - cx + y - cy) / 60.0 + (noise - 0.5) * 0.25, 0, 0.999)
        cell[body] = _ramp(SMOKE[:4], lit)[body]
        core = np.hypot(x - cx - 1, y - cy - 2) < 4.0
        cell[core & (noise < 0.7)] = FIRE[3]
        cell[core & (noise < 0.3)] = FIRE[5]
    else:
        base = 40.0
        # the plume: widening and leaning as it rises
        half = 4.0 + (base - y) * 0.32 + 1.6 * np.sin(y / 4.0)
        lean = (base - y) * 0.18
        theta = np.arctan2(y - base, x - cx)
        plume = (y > 4 + 3 * np.sin(x / 3.0)) & (y < base) & (np.abs(x - cx - lean) < half)
        plume &= noise < 0.97
        lit = np.clip(0.5 - (x - cx - lean) / (3.0 * np.maximum(half, 1)) - (base - y) / 140.0
                      + (noise - 0.5) * 0.3, 0, 0.999)
        cell[plume] = _ramp(SMOKE[:4], lit)[plume]
        # flame tongues at the foot
        for ox, tall, wide in ((-7, 11, 3.5), (0, 16, 4.5), (6, 10, 3.2), (-2, 8, 3.0)):
            fx = cx + ox * w / 48.0
            t = (base + 4 - y) / tall
            tongue = (t > 0) & (t < 1) & (np.abs(x - fx) < wide * np.clip(1 - t, 0, 1) ** 0.8)
            heat = np.clip(0.95 - t * 0.7 + (noise - 0.5) * 0.2, 0, 0.999)
            cell[tongue] = _fire_index(heat)[tongue]
        ember = (y >= base + 2) & (y < base + 6) & (np.abs(x - cx) < 12 * w / 48.0) & (noise < 0.6)
        cell[ember] = np.where(noise[ember] < 0.3, FIRE[1], PAL.grey[0])
    cell[:, 0] = cell[:, -1] = 0
    cell[0, :] = cell[-1, :] = 0
    return cell


def explosion_frame(w, f, air):
    """Frame f (0-6) of a w x 48 explosion. Air: a fireball in the sky that
    breaks into a black cloud with falling debris. Ground and sea: a burst at
    the foot of the cell, a fireball rising, and a smoke column that stays."""
    if f == 6:
        return wreck_frame(w, air)
    h = 48
    x, y = _grid(w, h)
    rng = np.random.default_rng(2000 + 10 * f + (1 if air else 0))
    noise = rng.random((h, w))
    cell = np.zeros((h, w), np.uint8)
    cx = w / 2.0
    cy = 24.0 if air else 30.0
    cy -= (0, 1, 2, 3, 4.5, 6, 7)[f] * (0.6 if air else 1.0)
    dx, dy = x - cx, y - cy
    r = np.hypot(dx, dy * (1.0 if air else 1.1))
    theta = np.arctan2(dy, dx)
    scale = min(w, 48) / 48.0
    radius = scale * (7, 13, 17, 19, 20, 20, 17)[f]
    heat_max = (1.0, 1.0, 0.98, 0.9, 0.7, 0.45, 0.3)[f]
    smoke_part = (0.0, 0.05, 0.15, 0.32, 0.55, 0.75, 0.85)[f]
    density = (1, 1, 1, 1, 0.97, 0.9, 0.85)[f]
    edge = radius * _ragged(theta, 2100 + f, 0.18)
    rel = r / np.maximum(edge, 1e-6)
    inside = rel < 1.0
    fire_limit = (1.0 - smoke_part) * _ragged(theta, 2200 + f, 0.25)
    in_fire = inside & (rel < fire_limit)
    in_smoke = inside & ~in_fire & (noise < density)
    heat = np.clip(heat_max * np.clip(1.0 - rel / np.maximum(fire_limit, 1e-6), 0, 1) ** 0.6
                   + (noise - 0.5) * 0.15, 0, 0.999)
    lit = np.clip(0.6 - rel * 0.4 + (-(dx + dy) / (2.0 * h)) + (noise - 0.5) * 0.2, 0, 0.999)
    cell[in_smoke] = _ramp(SMOKE[:5], lit)[in_smoke]
    cell[in_fire] = _fire_index(heat)[in_fire]
    if not air and f >= 3:
        # the smoke column rising from the burst
        top = (0, 0, 0, 16, 8, 3, 1)[f]
        col_w = scale * (0, 0, 0, 6, 8, 9, 9)[f] * (1 + 0.25 * np.sin(y / 5.0 + f))
        column = (y > top) & (y < cy) & (np.abs(dx + (cy - y) * 0.12) < col_w) & (noise < 0.93)
        add = column & (cell == 0)
        shade = np.clip(0.35 + (-(dx) / (3.0 * w)) + (noise - 0.5) * 0.25 - (y - top) / 200.0, 0, 0.999)
        cell[add] = _ramp(SMOKE[:4], shade)[add]
    if not air:
        # debris and sparks thrown out of the burst (dark, so it reads on land and water)
        if 1 <= f <= 5:
            for _ in range(14):
                a = rng.uniform(-math.pi * 0.95, -math.pi * 0.05)
                d = rng.uniform(0.5, 1.0) * (6 + 5 * f) * scale
                px = int(cx + d * math.cos(a))
                py = int(cy + 8 + d * math.sin(a) + 0.6 * f * f)
                if 0 <= px < w - 1 and 0 <= py < h - 1:
                    bit = PAL.grey[rng.integers(0, 3)] if rng.random() < 0.8 else FIRE[4]
                    cell[py:py + 2, px:px + 2] = bit
    else:
        # debris falling out of the cloud
        if f >= 2:
            for _ in range(10 + 2 * f):
                a = rng.uniform(0, 2 * math.pi)
                d = rng.uniform(0.6, 1.1) * (8 + 3.5 * f) * scale
                px = int(cx + d * math.cos(a))
                py = int(cy + d * math.sin(a) + 0.5 * f * f)
                if 0 <= px < w and 0 <= py < h and cell[py, px] == 0:
                    cell[py, px] = FIRE[6 - min(f, 5)] if f < 5 else PAL.OUTLINE
    cell[:, 0] = cell[:, -1] = 0
    cell[0, :] = cell[-1, :] = 0
    return cell


def explosion_strip(w, air):
    a = np.zeros((48, 7 * w), np.uint8)
    for f in range(7):
        a[:, w * f:w * f + w] = explosion_frame(w, f, air)
    return a


def explosion_checks(w):
    def check(a):
        errs = []
        for f in range(7):
            c = a[:, w * f:w * f + w]
            if not c.any():
                errs.append("frame %d is empty" % f)
            if c[0, 0] != 0 or c[0, -1] != 0 or c[-1, 0] != 0:
                errs.append("frame %d: corners are not the key" % f)
            if f and np.array_equal(c, a[:, :w]):
                errs.append("frame %d equals frame 0" % f)
        return errs
    return check


# ---- loss mark -------------------------------------------------------------------------

def loss_mark():
    """Bitmap 142, 16 x 16: a bold red cross with a near-black rim, keyed, so
    the crossed machine's icon still shows between its arms."""
    c = Canvas(16, 16)
    c.line([(2.5, 2.5), (13, 13)], 4.6, INK)
    c.line([(13, 2.5), (2.5, 13)], 4.6, INK)
    c.line([(2.5, 2.5), (13, 13)], 2.4, PAL.WARNING)
    c.line([(13, 2.5), (2.5, 13)], 2.4, PAL.WARNING)
    c.pixels([(4, 4), (11, 4)], FIRE[6])
    return c.array()


def loss_mark_checks(a):
    errs = []
    if a[0, 7] != 0 or a[7, 0] != 0:
        errs.append("the mark is not keyed between its arms")
    if not (a == PAL.WARNING).any():
        errs.append("no red cross")
    return errs

"""The weapon pictures of the weapon picture folder (real/, the settings'
WeaponPath): "real%03df.bmp" and "real%03dr.bmp" for every picture number of
the weapon table.

A picture is one figure of the weapon, key 0 around it: the battle scene
stands up to ten of them on its battlefields (the attacker's "f" picture,
facing right, the defender's "r" picture, facing left), and the party
details card shows the "f" picture over the domain's background texture.
The size follows the weapon's figure kind (weapons.csv value56), the width
the scene's position table is laid out for:

    kind 0 fighters and attackers          56 x 48
    kind 1 helicopters, light vehicles     64 x 48
    kind 2 tanks, guns, transport aircraft 80 x 48
    kind 3 infantry                        40 x 40
    kind 4, 5, 6 ships                     160, 192, 240 x 54

The shapes are the map sprites' (units.py), drawn again at the figure's
scale (ships stretched along the hull, so that a long low ship fills its
width) and shaded in the domain's paint: aircraft light grey, ground
vehicles olive with a darker camouflage pattern, ships haze grey. Every
figure keeps a one-pixel near-black outline; ground vehicles and infantry
stand on the picture's bottom, aircraft and ships are centred.
"""

import numpy as np

from backdrops import BAYER
from canvas import Canvas, Rng
from palette import PAL
from sprite import Sprite
from unit_table import large_sprite_plan, weapon_rows
from units import FAMILIES

SIZES = {0: (56, 48), 1: (64, 48), 2: (80, 48), 3: (40, 40), 4: (160, 54), 5: (192, 54), 6: (240, 54)}

# Paint ramps, dark to light (5 entries used: 0 darkest .. 4 lightest).
PAINT = {
    0: [PAL.grey[2], PAL.grey[4], PAL.grey[5], PAL.grey[6], PAL.grey[8]],
    1: [PAL.khaki[0], PAL.khaki[1], PAL.khaki[2], PAL.khaki[3], PAL.khaki[4]],
    2: [PAL.steel[1], PAL.steel[2], PAL.steel[3], PAL.steel[4], PAL.steel[5]],
}
CAMO = [PAL.forest[1], PAL.forest[2], PAL.forest[3]]
TRACK = PAL.grey[0]          # the inside of tracks, wheels and rotors


class FigureSprite(Sprite):
    """A sprite drawn at (kx, ky) pixels a design unit, from the design
    point (ox, oy), into a w x h picture."""

    def __init__(self, w, h, kx, ky, ox, oy):
        self.w, self.h = w, h
        self.kx, self.ky, self.ox, self.oy = kx, ky, ox, oy
        self.k = min(kx, ky)
        self.a = np.zeros((h, w), dtype=np.uint8)

    def _p(self, pts):
        return [((x - self.ox) * self.kx, (y - self.oy) * self.ky) for x, y in pts]

    def _mask(self, fn):
        c = Canvas(self.w, self.h)
        fn(c)
        return c.a != 0

    def ellipse(self, cx, cy, rx, ry, style="body", a0=None, a1=None):
        (cx, cy), = self._p([(cx, cy)])
        rx, ry = max(0.5, rx * self.kx), max(0.5, ry * self.ky)
        if a0 is None:
            return self.put(self._mask(lambda c: c.ellipse(cx, cy, rx, ry, 1)), style)
        return self.put(self._mask(lambda c: c.ellipse(cx, cy, rx, ry, 1, a0, a1)), style)

    def line(self, pts, w=1.0, style="mid"):
        pts = self._p(pts)
        w = max(1.0, w * self.ky)
        return self.put(self._mask(lambda c: c.line(pts, w, 1)), style)

    def px(self, pts, style):
        # a design pixel is a small block at this scale
        from sprite import NIB
        for x, y in pts:
            (px0, py0), = self._p([(int(x), int(y))])
            x0, y0 = int(px0), int(py0)
            x1, y1 = max(x0 + 1, int(px0 + self.kx)), max(y0 + 1, int(py0 + self.ky))
            self.a[max(y0, 0):max(y1, 0), max(x0, 0):max(x1, 0)] = NIB[style]


def _bbox(family, params):
    """Design-unit box (x0, y0, x1, y1) of a sprite's shape, measured at 8x."""
    sp = FigureSprite(256, 256, 8, 8, 0, 0)
    FAMILIES[family](sp, **params)
    ys, xs = np.nonzero(sp.a)
    return xs.min() / 8.0, ys.min() / 8.0, (xs.max() + 1) / 8.0, (ys.max() + 1) / 8.0


def figure_nibbles(family, params, kind, domain):
    """The figure in sprite nibbles (0 key, 1 light, 2 mid, 3 dark, 4 ink),
    outlined, placed in its picture."""
    w, h = SIZES[kind]
    x0, y0, x1, y1 = _bbox(family, params)
    bw, bh = x1 - x0, y1 - y0
    room_w, room_h = w - 4, h - 4
    if kind >= 4:
        kx, ky = room_w / bw, min(room_h / bh, room_w / bw)
    else:
        kx = ky = min(room_w / bw, room_h / bh)
    cw, ch = bw * kx, bh * ky
    left = (w - cw) / 2.0
    grounded = domain == 1
    top = (h - 2 - ch) if grounded else (h - ch) / 2.0
    sp = FigureSprite(w, h, kx, ky, x0 - left / kx, y0 - top / ky)
    FAMILIES[family](sp, **params)
    return sp.finish()


def shade(nib, domain, seed):
    """Palette indexes of a figure: the mid body in a lit gradient (light from
    the top left, ordered-dithered), lit and shaded edges, ink outline with
    a dark grey inside tracks and wheels; ground vehicles get camouflage."""
    h, w = nib.shape
    ramp = PAINT[domain]
    out = np.zeros((h, w), np.uint8)
    ys, xs = np.nonzero(nib)
    if len(ys) == 0:
        return out
    top, bottom = ys.min(), ys.max() + 1
    left, right = xs.min(), xs.max() + 1
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    v = 3.1 - 1.7 * (yy - top) / max(bottom - top, 1) - 0.5 * (xx - left) / max(right - left, 1)
    t = BAYER[np.arange(h)[:, None] % 4, np.arange(w)[None, :] % 4]
    lo = np.floor(v)
    body = np.clip(lo + ((v - lo) > t), 1, 3).astype(int)
    mid = np.array(ramp, dtype=np.uint8)[body]
    if domain == 1:
        rng = Rng(seed)
        blob = np.zeros((h, w))
        for _ in range(max(3, (w * h) // 260)):
            cx, cy = rng.uniform(0, w), rng.uniform(0, h)
            rx, ry = rng.uniform(3, 9), rng.uniform(2, 5)
            blob = np.maximum(blob, 1.0 - ((xx - cx) / rx) ** 2 - ((yy - cy) / ry) ** 2)
        camo = blob > 0.15
        mid = np.where(camo, np.array(CAMO, dtype=np.uint8)[np.clip(body - 1, 0, 2)], mid)
    out[nib == 2] = mid[nib == 2]
    out[nib == 1] = ramp[4]
    out[nib == 3] = ramp[0]
    ink = nib == 4
    out[ink] = PAL.OUTLINE
    # ink with drawn pixels all round is the inside of a track or wheel
    inner = ink.copy()
    inner[1:, :] &= nib[:-1, :] != 0
    inner[:-1, :] &= nib[1:, :] != 0
    inner[:, 1:] &= nib[:, :-1] != 0
    inner[:, :-1] &= nib[:, 1:] != 0
    inner[0, :] = inner[-1, :] = False
    inner[:, 0] = inner[:, -1] = False
    out[inner] = TRACK
    return out


def picture_plan(weapons_csv):
    """{picture number: (family, params, figure kind, domain, name)} of every
    picture number a weapon of the table names (the first weapon using it)."""
    designs = large_sprite_plan(weapons_csv)
    plan = {}
    for r in weapon_rows(weapons_csv):
        wt, k = int(r["weaponType"]), int(r["largeSprite"])
        if wt > 18 or k not in designs:
            continue
        number = int(r["picture"])
        if number in plan:
            continue
        fam, params, _ = designs[k]
        plan[number] = (fam, params, int(r["value56"]), int(r["domain"]), r["name"])
    return plan


def photo(weapons_csv, number, front):
    fam, params, kind, domain, _ = picture_plan(weapons_csv)[number]
    a = shade(figure_nibbles(fam, params, kind, domain), domain, number)
    return a if front else a[:, ::-1].copy()


def checks(kind):
    """A figure: key 0 round it (the corners), something drawn, outlined."""
    def check(a):
        errs = []
        if a[0, 0] != 0 or a[0, -1] != 0:
            errs.append("corners are not the key")
        if (a != 0).sum() < a.size // 8:
            errs.append("figure too small for its picture")
        if not (a == PAL.OUTLINE).any():
            errs.append("no outline")
        return errs
    return check

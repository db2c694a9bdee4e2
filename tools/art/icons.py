"""Icons 9000-9008 (32 x 32 and 16 x 16, 8 bits, the master palette, key 0
transparent) and the drag cursor 115 (32 x 32, monochrome, hotspot at its
centre).

Only the ids and sizes are fixed; the look is ours. Each icon is one strong picture with the
near-black outline of the sprites, light from the top left, drawn again at
16 pixels from the same design rather than shrunk:

  9000 program: a blue map hex with a white star
  9001 map view: three hexes, sea, plain and forest
  9002 HQ map: a framed square map with the view rectangle
  9003 unit list and label window: a sheet with three rows of party marks
  9004 status table: a bar chart in the four nations' colours
  9005 nation window: a shield quartered in the four nations' colours
  9006 weapon window: a tank (the tank sprite)
  9007 terrain window: a hex with a snow-capped mountain and a tree
  9008 tool windows: a small window of bevelled buttons
"""

import math

import numpy as np

from canvas import Canvas, dilate
from palette import PAL

INK = PAL.OUTLINE
WHITE = PAL.WHITE


def _outlined(draw, s):
    """Draw with draw(canvas, k) (k = s / 32), then add a 1-pixel outline in
    the near-black around everything drawn."""
    c = Canvas(s, s)
    draw(c, s / 32.0)
    a = c.array()
    m = a != 0
    ring = dilate(m, diagonal=s == 32) & ~m
    a[ring] = INK
    return a


def _hex_pts(cx, cy, r, k):
    return [((cx + r * math.cos(math.radians(90 + 60 * i))) * k,
             (cy + r * math.sin(math.radians(90 + 60 * i))) * k) for i in range(6)]


def _star(cx, cy, r, k, inner=0.42):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * inner
        ang = math.radians(-90 + 36 * i)
        pts.append(((cx + rr * math.cos(ang)) * k, (cy + rr * math.sin(ang)) * k))
    return pts


def program(s):
    def d(c, k):
        light, mid, dark = PAL.nation_shades(1)
        c.poly(_hex_pts(16, 16, 15.2, k), dark)
        c.poly(_hex_pts(15.3, 15.3, 13.6, k), light)
        c.poly(_hex_pts(16, 16, 12.6, k), mid)
        c.poly(_star(16, 16.6, 10.5, k), WHITE)
    return _outlined(d, s)


def map_view(s):
    def d(c, k):
        for (cx, cy), (fill, lit) in zip(((10, 10), (22, 10), (16, 21)),
                                         ((PAL.sea[3], PAL.sea[4]), (PAL.grass[3], PAL.grass[4]),
                                          (PAL.forest[3], PAL.forest[4]))):
            c.poly(_hex_pts(cx, cy, 7.2, k), fill)
        # a tree crown on the forest and a wave on the sea
        c.ellipse(16 * k, 20 * k, 3.2 * k, 3.2 * k, PAL.forest[1])
        c.line([(6 * k, 10.5 * k), (9 * k, 9 * k), (12 * k, 10.5 * k)], max(1, 1.2 * k), PAL.sea[5])
    return _outlined(d, s)


def hq_map(s):
    def d(c, k):
        c.rect(2 * k, 2 * k, 28 * k, 28 * k, PAL.grey[6])
        c.rect(4 * k, 4 * k, 24 * k, 24 * k, PAL.sea[3])
        c.poly([(8 * k, 8 * k), (22 * k, 6 * k), (26 * k, 16 * k), (20 * k, 26 * k), (9 * k, 22 * k)],
               PAL.grass[3])
        c.poly([(15 * k, 10 * k), (22 * k, 11 * k), (20 * k, 19 * k), (14 * k, 17 * k)], PAL.forest[3])
        a = c.a
        x0, y0, x1, y1 = int(11 * k), int(12 * k), int(23 * k), int(22 * k)
        a[y0, x0:x1 + 1] = WHITE
        a[y1, x0:x1 + 1] = WHITE
        a[y0:y1 + 1, x0] = WHITE
        a[y0:y1 + 1, x1] = WHITE
        c.touch()
    return _outlined(d, s)


def unit_list(s):
    def d(c, k):
        c.rect(4 * k, 2 * k, 24 * k, 28 * k, WHITE)
        for i, n in enumerate((1, 2, 3)):
            y = (6 + 8 * i) * k
            c.rect(7 * k, y, 6 * k, 5 * k, PAL.nation_shades(n)[1])
            c.rect(15 * k, y + 1.5 * k, 10 * k, max(1, 2 * k), PAL.grey[3])
    return _outlined(d, s)


def status_table(s):
    def d(c, k):
        c.rect(2 * k, 3 * k, 28 * k, 26 * k, WHITE)
        for i, (n, h) in enumerate(((1, 18), (2, 12), (3, 21), (4, 8))):
            c.rect((5 + 6.5 * i) * k, (27 - h) * k, 5 * k, h * k, PAL.nation_shades(n)[1])
        a = c.a
        a[int(27 * k), int(3 * k):int(29 * k)] = INK
        c.touch()
    return _outlined(d, s)


def nation_window(s):
    def d(c, k):
        shield = [(4, 3), (28, 3), (28, 15), (24, 24), (16, 30), (8, 24), (4, 15)]
        pts = [(x * k, y * k) for x, y in shield]
        c.poly(pts, PAL.nation_shades(1)[1])
        a = c.array()
        m = a != 0
        ys, xs = np.mgrid[0:s, 0:s]
        cx, cy = 16 * k, 13 * k
        right, below = xs >= cx, ys >= cy
        a[m & right & ~below] = PAL.nation_shades(2)[1]
        a[m & ~right & below] = PAL.nation_shades(3)[1]
        a[m & right & below] = PAL.nation_shades(4)[1]
        c.a[:] = a
        c.touch()
    return _outlined(d, s)


def weapon_window(sprite, s):
    """The tank sprite (recoloured, nation 1) as it is."""
    return sprite.copy()


def terrain_window(s):
    def d(c, k):
        c.poly(_hex_pts(16, 16, 15, k), PAL.grass[3])
        c.poly([(5 * k, 22 * k), (15 * k, 6 * k), (25 * k, 22 * k)], PAL.mountains[3])
        c.poly([(15 * k, 6 * k), (25 * k, 22 * k), (19 * k, 22 * k)], PAL.mountains[1])
        c.poly([(15 * k, 6 * k), (18.2 * k, 11.2 * k), (15 * k, 10 * k), (12 * k, 11 * k)], PAL.snow[2])
        c.rect(22 * k, 20 * k, max(1, 2 * k), 6 * k, PAL.rough[1])
        c.ellipse(23 * k, 18 * k, 4.2 * k, 4.2 * k, PAL.forest[3])
    return _outlined(d, s)


def tool_window(s):
    def d(c, k):
        c.rect(2 * k, 3 * k, 28 * k, 26 * k, PAL.grey[7])
        c.rect(2 * k, 3 * k, 28 * k, 6 * k, PAL.nation_shades(1)[1])
        a = c.a
        for j in range(2):
            for i in range(2):
                x0, y0 = int((5 + 12 * i) * k), int((12 + 8 * j) * k)
                w, h = int(10 * k), int(6 * k)
                a[y0:y0 + h, x0:x0 + w] = PAL.grey[7]
                a[y0, x0:x0 + w] = WHITE
                a[y0:y0 + h, x0] = WHITE
                a[y0 + h - 1, x0:x0 + w] = PAL.grey[2]
                a[y0:y0 + h, x0 + w - 1] = PAL.grey[2]
        c.touch()
    return _outlined(d, s)


ICONS = [
    (9000, "program", program),
    (9001, "map_view", map_view),
    (9002, "hq_map", hq_map),
    (9003, "unit_list", unit_list),
    (9004, "status_table", status_table),
    (9005, "nation_window", nation_window),
    (9006, "weapon_window", None),
    (9007, "terrain_window", terrain_window),
    (9008, "tool_windows", tool_window),
]


def icon_images(number, tank32, tank16):
    """{32: pixels, 16: pixels} of icon `number`; the tank sprites (already
    recoloured) serve 9006."""
    for n, _, fn in ICONS:
        if n == number:
            if fn is None:
                return {32: weapon_window(tank32, 32), 16: weapon_window(tank16, 16)}
            return {32: fn(32), 16: fn(16)}
    raise KeyError(number)


# ---- the drag cursor ------------------------------------------------------------------

CURSOR_HOTSPOT = (16, 16)


def move_cursor():
    """Cursor 115: four arrows from the centre (a move mark), white with a
    black edge; (pixels 0 black / 1 white, transparent mask)."""
    c = Canvas(32, 32)
    cx = cy = 16.5
    arm, head, half, shaft = 14.5, 5.5, 5.5, 1.6
    for ang in (0, 90, 180, 270):
        r = math.radians(ang)
        ux, uy = math.cos(r), math.sin(r)
        px, py = -uy, ux

        def p(a, b):
            return (cx + ux * a + px * b, cy + uy * a + py * b)
        c.poly([p(0, -shaft), p(arm - head, -shaft), p(arm - head, -half), p(arm, 0),
                p(arm - head, half), p(arm - head, shaft), p(0, shaft)], 2)
    inner = c.a == 2
    edge = dilate(inner, diagonal=True) & ~inner
    pixels = np.zeros((32, 32), dtype=np.uint8)
    pixels[inner] = 1
    transparent = ~(inner | edge)
    return pixels, transparent

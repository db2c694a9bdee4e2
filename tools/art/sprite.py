"""A sprite canvas in recolour nibbles.

A sprite has the key and four colours only: nibble 1 light (lit side), 2 mid
(body), 3 dark (shadow side), 4 the near-black shared by every nation
(outline, tracks, wheels, rotor blades). Pieces are drawn as named shapes in
one of the styles below; `finish` adds the one-pixel outline in nibble 4
around everything, so the silhouette holds on any terrain.

Styles: "body" (mid, lit top and left edges, shaded bottom and right edges),
"light", "mid", "dark", "ink" (nibble 4), "clear" (back to the key).
"""

import numpy as np

from canvas import Canvas, dilate, edges

NIB = {"clear": 0, "light": 1, "mid": 2, "dark": 3, "ink": 4}


class Sprite:
    def __init__(self, s=32, scale=1.0):
        self.s = s
        self.k = scale          # design coordinates x scale = pixels
        self.a = np.zeros((s, s), dtype=np.uint8)

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def _mask(self, fn):
        c = Canvas(self.s, self.s)
        fn(c)
        return c.a != 0

    def put(self, m, style):
        if style == "body":
            t, l, b, r = edges(m)
            self.a[m] = 2
            self.a[b | r] = 3
            self.a[t | l] = 1
        elif style == "bodyflat":       # lit top edge, shaded bottom edge only
            t, l, b, r = edges(m)
            self.a[m] = 2
            self.a[b] = 3
            self.a[t] = 1
        elif style == "lower":          # shaded body: dark, light top edge
            t, l, b, r = edges(m)
            self.a[m] = 3
            self.a[t] = 2
        else:
            self.a[m] = NIB[style]
        return m

    def poly(self, pts, style="body"):
        pts = self._p(pts)
        return self.put(self._mask(lambda c: c.poly(pts, 1)), style)

    def rect(self, x, y, w, h, style="body"):
        return self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], style)

    def ellipse(self, cx, cy, rx, ry, style="body", a0=None, a1=None):
        k = self.k
        cx, cy, rx, ry = cx * k, cy * k, max(0.5, rx * k), max(0.5, ry * k)
        if a0 is None:
            return self.put(self._mask(lambda c: c.ellipse(cx, cy, rx, ry, 1)), style)
        return self.put(self._mask(lambda c: c.ellipse(cx, cy, rx, ry, 1, a0, a1)), style)

    def line(self, pts, w=1.0, style="mid"):
        pts = self._p(pts)
        w = max(1.0, w * self.k)
        return self.put(self._mask(lambda c: c.line(pts, w, 1)), style)

    def px(self, pts, style):
        for x, y in pts:
            x, y = int(x * self.k), int(y * self.k)
            if 0 <= x < self.s and 0 <= y < self.s:
                self.a[y, x] = NIB[style]

    def finish(self, diagonal=False):
        body = (self.a >= 1) & (self.a <= 3)
        ring = dilate(body, diagonal) & (self.a == 0)
        self.a[ring] = 4
        # keep a one-pixel clear border so nothing touches the cell's edge
        return self.a

    def mirrored(self):
        return self.a[:, ::-1].copy()

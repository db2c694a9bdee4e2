"""An index canvas: pictures are drawn straight in palette indexes.

Shapes are filled with cairo without anti-aliasing, so every pixel gets
exactly one palette index and keyed edges stay hard. The index lives in the
red byte of a cairo RGB24 surface; `Canvas.a` is a numpy view of it.
"""

import math

import cairo
import numpy as np


class Canvas:
    def __init__(self, width, height, fill=0):
        self.w, self.h = width, height
        self.surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
        stride = self.surface.get_stride()
        self._px = np.ndarray((height, stride // 4, 4), dtype=np.uint8,
                              buffer=self.surface.get_data())
        self._px[:] = 0
        self.surface.mark_dirty()
        if fill:
            self.fill(fill)

    # -- raw pixels ---------------------------------------------------------
    @property
    def a(self):
        """Writable (h, w) view of the indexes. Call touch() after writing."""
        self.surface.flush()
        return self._px[:, :self.w, 2]

    def touch(self):
        self.surface.mark_dirty()

    def array(self):
        return self.a.copy()

    def set(self, mask, index):
        self.a[mask] = index
        self.touch()

    def fill(self, index):
        self.a[:] = index
        self.touch()

    def paste(self, arr, x, y, key=None):
        """Copy an index array in at (x, y); pixels equal to key are skipped."""
        h, w = arr.shape
        dst = self.a[y:y + h, x:x + w]
        if key is None:
            dst[:] = arr
        else:
            m = arr != key
            dst[m] = arr[m]
        self.touch()

    # -- cairo shapes ---------------------------------------------------------
    def ctx(self):
        c = cairo.Context(self.surface)
        c.set_antialias(cairo.ANTIALIAS_NONE)
        c.set_fill_rule(cairo.FILL_RULE_WINDING)
        return c

    def _paint(self, index, build, stroke=None, cap=cairo.LINE_CAP_ROUND):
        c = self.ctx()
        c.set_source_rgb(index / 255.0, 0, 0)
        build(c)
        if stroke is None:
            c.fill()
        else:
            c.set_line_width(stroke)
            c.set_line_cap(cap)
            c.set_line_join(cairo.LINE_JOIN_ROUND)
            c.stroke()
        self.surface.flush()

    def poly(self, pts, index):
        def b(c):
            c.move_to(*pts[0])
            for p in pts[1:]:
                c.line_to(*p)
            c.close_path()
        self._paint(index, b)

    def rect(self, x, y, w, h, index):
        self._paint(index, lambda c: c.rectangle(x, y, w, h))

    def ellipse(self, cx, cy, rx, ry, index, a0=0.0, a1=2 * math.pi):
        def b(c):
            c.save()
            c.translate(cx, cy)
            c.scale(max(rx, 1e-3), max(ry, 1e-3))
            if a1 - a0 < 2 * math.pi:
                c.move_to(0, 0)
            c.arc(0, 0, 1, a0, a1)
            c.close_path()
            c.restore()
        self._paint(index, b)

    def line(self, pts, width, index, cap=cairo.LINE_CAP_ROUND):
        def b(c):
            c.move_to(*pts[0])
            for p in pts[1:]:
                c.line_to(*p)
        self._paint(index, b, stroke=width, cap=cap)

    def pixel(self, x, y, index):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.a[y, x] = index
            self.touch()

    def pixels(self, pts, index):
        a = self.a
        for x, y in pts:
            if 0 <= x < self.w and 0 <= y < self.h:
                a[y, x] = index
        self.touch()


def shape_mask(width, height, draw):
    """Boolean mask of whatever draw(canvas) paints (with index 1)."""
    c = Canvas(width, height)
    draw(c)
    return c.a != 0


# -- mask helpers ----------------------------------------------------------------

def shift(mask, dx, dy):
    """mask moved by (dx, dy); pixels shifted in are False."""
    out = np.zeros_like(mask)
    h, w = mask.shape
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = mask[ys0:ys1, xs0:xs1]
    return out


def dilate(mask, diagonal=False):
    out = mask | shift(mask, 1, 0) | shift(mask, -1, 0) | shift(mask, 0, 1) | shift(mask, 0, -1)
    if diagonal:
        out |= shift(mask, 1, 1) | shift(mask, -1, 1) | shift(mask, 1, -1) | shift(mask, -1, -1)
    return out


def edges(mask):
    """(top, left, bottom, right) edge pixels of a mask: pixels of the mask
    whose neighbour on that side is outside it."""
    top = mask & ~shift(mask, 0, 1)
    left = mask & ~shift(mask, 1, 0)
    bottom = mask & ~shift(mask, 0, -1)
    right = mask & ~shift(mask, -1, 0)
    return top, left, bottom, right


class Rng:
    """A small deterministic generator (xorshift32), the same on every Python."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def random(self):
        return self.next() / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def choice(self, seq):
        return seq[self.next() % len(seq)]

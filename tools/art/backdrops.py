"""The background textures of the background folder (realbg/, the settings'
BackgroundPath) that the windows draw small pictures over, and the little
pictures of the picture utilities:

- back130b.bmp: open sky with soft clouds (the piece drawn is its top-left);
- back070f.bmp: the open sea under a hazy sky (the piece drawn is its centre);
- AMIBMP: the 16 x 16 mesh that greys a picture out (white keeps a pixel,
  black clears it), bitmap resource "AMIBMP";
- BMP16: the 16-colour test picture of the dialog "BMP16TODIALOGBOX": the 16
  standard colours as bevelled swatches, bitmap resource "BMP16";
- TESTBMP: the test card the nation window's test picture loader takes, the
  16 standard colours as bars, bitmap resource "TESTBMP".

(back001f.bmp, the grass texture, is a battlefield of battlefields.py.)
The textures are 320 x 176, the size of a battlefield picture, opaque (no key
0), smooth gradients ordered-dithered between neighbouring shades of one
ramp, with marks placed by a fixed-seed generator.
"""


import numpy as np

from canvas import Rng
from palette import PAL

W, H = 320, 176

# 4 x 4 ordered-dither thresholds.
BAYER = (np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) + 0.5) / 16.0


def dither(values, ramp):
    """values: floats on the ramp's scale (0 = darkest entry); each pixel
    takes the entry below or above by the ordered-dither threshold."""
    h, w = values.shape
    t = BAYER[np.arange(h)[:, None] % 4, np.arange(w)[None, :] % 4]
    lo = np.floor(values)
    idx = lo + ((values - lo) > t)
    idx = np.clip(idx, 0, len(ramp) - 1).astype(int)
    return np.array(ramp, dtype=np.uint8)[idx]


def blobs(rng, count, x_range, y_range, rx_range, ry_range):
    """A field in [0, 1] of soft elliptic blobs (clouds, haze)."""
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    field = np.zeros((H, W))
    for _ in range(count):
        cx, cy = rng.uniform(*x_range), rng.uniform(*y_range)
        rx, ry = rng.uniform(*rx_range), rng.uniform(*ry_range)
        # each cloud is a few overlapping puffs
        for _ in range(4):
            px = cx + rng.uniform(-rx * 0.6, rx * 0.6)
            py = cy + rng.uniform(-ry * 0.3, ry * 0.3)
            d = ((xx - px) / rx) ** 2 + ((yy - py) / ry) ** 2
            field = np.maximum(field, np.exp(-2.2 * d) * rng.uniform(0.7, 1.0))
    return field


def sky(rows, top=0.6, bottom=4.4):
    """A sky gradient over the first rows: darker blue above, paler low."""
    y = np.arange(rows, dtype=float)[:, None] / max(rows - 1, 1)
    return np.repeat(top + (bottom - top) * y ** 0.8, W, axis=1)


def back130b():
    rng = Rng(130)
    v = sky(H, 0.4, 4.3)
    cloud = blobs(rng, 7, (0, W), (20, H - 20), (30, 70), (8, 16))
    v = v + cloud * 2.2
    return dither(np.minimum(v, 5.0), PAL.sky)


def back070f():
    rng = Rng(70)
    horizon = 48
    a = np.zeros((H, W), dtype=np.uint8)
    v = sky(horizon, 2.2, 5.0)
    haze = blobs(rng, 3, (0, W), (6, horizon - 10), (50, 90), (4, 8))[:horizon]
    a[:horizon] = dither(np.minimum(v + haze, 5.0), PAL.sky)
    rows = H - horizon
    y = np.arange(rows, dtype=float)[:, None] / (rows - 1)
    xx = np.arange(W, dtype=float)[None, :]
    # deeper blue toward the viewer, a light band at the horizon
    sea = 3.6 - 2.6 * y ** 0.7
    swell = 0.45 * np.sin(xx / (9.0 + 20.0 * y) + 40.0 * y ** 1.4) * (0.4 + y)
    a[horizon:] = dither(sea + swell, PAL.sea)
    a[horizon] = PAL.sea[5]
    # wave crests: short light dashes, longer near the viewer
    for _ in range(260):
        t = rng.random() ** 0.8
        yy = horizon + 2 + int(t * (rows - 3))
        x0 = int(rng.uniform(0, W))
        length = 2 + int(t * 7)
        for k in range(length):
            x = x0 + k
            if 0 <= x < W:
                a[yy, x] = PAL.sea[5] if k < length - 1 else PAL.sea[4]
        if t > 0.5 and 0 <= x0 + 1 < W and yy + 1 < H:
            a[yy + 1, x0 + 1:min(x0 + length, W)] = PAL.sea[1]
    return a


def mesh():
    """"AMIBMP", 16 x 16: a one-pixel checkerboard, white where the picture
    is kept, black (0) where it is cleared."""
    yy, xx = np.mgrid[0:16, 0:16]
    return np.where((xx + yy) % 2 == 0, PAL.WHITE, 0).astype(np.uint8)


# The 16 standard colours: the static palette entries holding them.
VGA16 = [0, 1, 2, 3, 4, 5, 6, 7, 248, 249, 250, 251, 252, 253, 254, 255]


def bmp16():
    """"BMP16", 160 x 96: the 16 standard colours in a 4 x 4 grid of
    bevelled swatches on the button face."""
    a = np.full((96, 160), 7, dtype=np.uint8)   # static silver, the button face
    for i, c in enumerate(VGA16):
        col, row = i % 4, i // 4
        x, y = 4 + col * 39, 4 + row * 23
        w, h = 35, 19
        a[y:y + h, x:x + w] = c
        a[y, x:x + w] = 248            # sunken: shadow top-left
        a[y:y + h, x] = 248
        a[y + h - 1, x:x + w] = 255    # light bottom-right
        a[y:y + h, x + w - 1] = 255
    return a


def test_card():
    """"TESTBMP", 64 x 32: a test card, the 16 standard colours as bars of
    8 x 16 pixels in two rows (the nation window's test picture)."""
    a = np.zeros((32, 64), dtype=np.uint8)
    for i, c in enumerate(VGA16):
        x, y = (i % 8) * 8, (i // 8) * 16
        a[y:y + 16, x:x + 8] = c
    return a

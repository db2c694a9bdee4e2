"""The title logo "logo_s.bmp" (312 x 128, 8 bits, master palette) of the
program folder: the local game conditions dialog loads it and draws it masked
at (446, 10), so index 0 (pure black) is transparent and shows the dialog's
face.

KORVAN in chamfered block letters of polished steel with the numeral II in
red steel, each with a thin dark outline, over a dark steel plate carrying
MODERN WARFARE SIMULATION between two stars.

How it is made: every shape is filled by cairo without anti-aliasing at four
times the size, the layers are composed in RGB and averaged down to 1x (so
the edges inside the logo are anti-aliased), then every pixel takes the
nearest master-palette colour through a 4 x 4 ordered dither.

The face the logo sits on is not ours (the system's button face: light grey
on every scheme, 192 to 245), so the outer edge stays hard and light: the
outermost ring of every shape is a pale rim, and a pixel is either key or
opaque. No dark pixel touches the key, so no dark fringe shows around the
letters on any face.
"""

import math

import cairo
import numpy as np

from canvas import shift
from palette import MASTER

W, H = 312, 128
SS = 4                      # supersampling factor of the drawing

# Layout at 1x.
CAP = 52                    # cap height of the title letters
STROKE = 11                 # their stem width
TITLE_TOP = 21
GAP = 4                     # between letters
WORD_GAP = 10               # between KORVAN and II
PLATE_TOP = 85
PLATE_H = 19
SUB_CAP = 9                 # cap height of the subtitle
SUB_STROKE = 1.75
OUTLINE = 1.5               # dark outline around letters and plate
RIM = 1.5                   # pale rim outside the outline
EXTRUDE = 2.5               # depth of the letters' extrusion, down and right

# Colours (RGB), light from the top left.
RIM_RGB = (236, 238, 240)
OUTLINE_RGB = (24, 28, 36)
PLATE_TOP_RGB = (92, 102, 116)
PLATE_BOTTOM_RGB = (40, 46, 56)
EXTRUDE_RGB = (56, 62, 74)
SUB_RGB = (232, 236, 242)
STAR_RGB = (236, 188, 44)
# A pixel whose cover by the shapes is below this is key.
COVER_MIN = 0.5
# The grey a half-covered rim pixel is blended with (no such pixel is darker
# than the rim, so the exact face does not matter).
FACE_RGB = (232, 232, 232)

# Steel ramps over the letter height (0 top, 1 bottom): a chrome band with a
# dark horizon just under the middle.
STEEL = [(0.00, (246, 248, 252)), (0.10, (222, 228, 236)), (0.50, (142, 152, 166)),
         (0.53, (70, 80, 96)), (0.60, (104, 114, 128)), (1.00, (188, 196, 206))]
RED_STEEL = [(0.00, (255, 170, 150)), (0.10, (240, 96, 76)), (0.50, (186, 34, 26)),
             (0.53, (96, 14, 12)), (0.60, (140, 24, 18)), (1.00, (224, 76, 58))]

# Palette indexes a colour may be matched to: not the key, not the reserved
# 64-71, not the static colours 246-255 whose roles are keys elsewhere.
ALLOWED = [i for i in range(10, 246) if not 64 <= i <= 71]

BAYER = (np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) + 0.5) / 16.0 - 0.5
DITHER = 8.0                # dither amplitude in RGB units


# ---- drawing masks at SS x ------------------------------------------------------

def _mask(draw):
    """Boolean (H*SS, W*SS) mask of what draw(ctx) fills; ctx is in 1x units."""
    surface = cairo.ImageSurface(cairo.FORMAT_A8, W * SS, H * SS)
    c = cairo.Context(surface)
    c.set_antialias(cairo.ANTIALIAS_NONE)
    c.scale(SS, SS)
    c.set_source_rgba(0, 0, 0, 1)
    draw(c)
    surface.flush()
    stride = surface.get_stride()
    a = np.ndarray((H * SS, stride), dtype=np.uint8, buffer=surface.get_data())
    return a[:, :W * SS] > 127


def _poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def _rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def _chamfered(x0, y0, x1, y1, k):
    """A rectangle with its corners cut by k."""
    return [(x0 + k, y0), (x1 - k, y0), (x1, y0 + k), (x1, y1 - k), (x1 - k, y1),
            (x0 + k, y1), (x0, y1 - k), (x0, y0 + k)]


def _fill(polys, clip=None, holes=()):
    """Mask of the union of polys, minus holes, within the clip polygon."""
    def draw(c):
        if clip is not None:
            _poly(c, clip)
            c.clip()
        for p in polys:
            _poly(c, p)
            c.fill()
        c.set_operator(cairo.OPERATOR_CLEAR)
        for p in holes:
            _poly(c, p)
            c.fill()
    return _mask(draw)


# ---- the title letters: (width, polygons(x, y)) in 1x units --------------------------
# Each maker returns (mask, width) for a letter whose top-left is (x, y).

def _k(x, y):
    w, s, h = 34, STROKE, CAP
    box = _rect(x, y, x + w, y + h)
    mid = y + h * 0.5
    arm = s * 1.12          # horizontal width of a diagonal arm
    x0 = x + s + 2.5        # the arms' vertex, clear of the stem (a stencil gap)
    arms = [(x + w - arm, y), (x + w, y), (x0 + arm, mid), (x + w, y + h),
            (x + w - arm, y + h), (x0, mid)]
    return _fill([_rect(x, y, x + s, y + h), arms], clip=box), w


def _o(x, y):
    w, s, h = 38, STROKE, CAP
    k = 11
    outer = _chamfered(x, y, x + w, y + h, k)
    inner = _chamfered(x + s, y + s * 0.9, x + w - s, y + h - s * 0.9, k * 0.45)
    return _fill([outer], holes=[inner]), w


def _r(x, y):
    w, s, h = 34, STROKE, CAP
    bowl_h = h * 0.56
    t = s * 0.88            # thickness of the bowl's bars
    bowl = [(x, y), (x + w - 9, y), (x + w, y + 9), (x + w, y + bowl_h - 9),
            (x + w - 9, y + bowl_h), (x, y + bowl_h)]
    counter = _chamfered(x + s, y + t, x + w - s, y + bowl_h - t, 3)
    leg_w = s * 1.15
    lx = x + w * 0.38
    leg = [(lx, y + bowl_h - 1), (lx + leg_w, y + bowl_h - 1), (x + w, y + h - 12),
           (x + w, y + h), (x + w - leg_w * 0.9, y + h)]
    return _fill([bowl, leg, _rect(x, y, x + s, y + h)], clip=_rect(x, y, x + w, y + h),
                 holes=[counter]), w


def _v(x, y):
    w, s, h = 38, STROKE, CAP
    foot = 7.0              # half the width of the flat bottom
    arm = s * 1.16
    notch = h - s * 1.5     # depth of the inside point
    pts = [(x, y), (x + arm, y), (x + w / 2, y + notch), (x + w - arm, y), (x + w, y),
           (x + w / 2 + foot, y + h), (x + w / 2 - foot, y + h)]
    return _fill([pts]), w


def _a(x, y):
    w, s, h = 38, STROKE, CAP
    top = 7.0               # half the width of the flat top
    arm = s * 1.16
    notch = s * 1.5
    hull = [(x + w / 2 - top, y), (x + w / 2 + top, y), (x + w, y + h), (x, y + h)]
    legs = [(x + w / 2 - top, y), (x + w / 2 + top, y), (x + w, y + h), (x + w - arm, y + h),
            (x + w / 2, y + notch), (x + arm, y + h), (x, y + h)]
    bar_y = y + h * 0.60
    bar = _fill([_rect(x, bar_y, x + w, bar_y + s * 0.78)], clip=hull)
    return _fill([legs]) | bar, w


def _n(x, y):
    w, s, h = 34, STROKE, CAP
    diag = s * 1.18
    return _fill([_rect(x, y, x + s, y + h), _rect(x + w - s, y, x + w, y + h),
                  [(x, y), (x + diag, y), (x + w, y + h), (x + w - diag, y + h)]]), w


def _numeral(x, y):
    """The numeral II: two stems joined by bars at the top and bottom."""
    w, s, h = 32, STROKE - 1, CAP
    bar = 7
    stems = [_rect(x + 3, y, x + 3 + s, y + h), _rect(x + w - 3 - s, y, x + w - 3, y + h)]
    bars = [_rect(x, y, x + w, y + bar), _rect(x, y + h - bar, x + w, y + h)]
    return _fill(stems + bars), w


# ---- the subtitle: a stroke font of chamfered capitals -----------------------------
# Letters on a box 0..1 wide (scaled by the letter's width) and 0..1 high,
# each a list of polylines.

C = 0.18                    # chamfer of the stroke letters
STROKE_FONT = {
    "A": (0.62, [[(0, 1), (0, C), (C, 0), (1 - C, 0), (1, C), (1, 1)], [(0, 0.55), (1, 0.55)]]),
    "D": (0.62, [[(0, 0), (1 - C, 0), (1, C), (1, 1 - C), (1 - C, 1), (0, 1), (0, 0)]]),
    "E": (0.54, [[(1, 0), (0, 0), (0, 1), (1, 1)], [(0, 0.5), (0.8, 0.5)]]),
    "F": (0.54, [[(1, 0), (0, 0), (0, 1)], [(0, 0.5), (0.8, 0.5)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "L": (0.52, [[(0, 0), (0, 1), (1, 1)]]),
    "M": (0.80, [[(0, 1), (0, 0), (0.5, 0.55), (1, 0), (1, 1)]]),
    "N": (0.64, [[(0, 1), (0, 0), (1, 1), (1, 0)]]),
    "O": (0.64, [[(C, 0), (1 - C, 0), (1, C), (1, 1 - C), (1 - C, 1), (C, 1), (0, 1 - C),
                  (0, C), (C, 0)]]),
    "R": (0.62, [[(0, 1), (0, 0), (1 - C, 0), (1, C), (1, 0.5 - C), (1 - C, 0.5), (0, 0.5)],
                 [(0.45, 0.5), (1, 1)]]),
    "S": (0.60, [[(1, C), (1 - C, 0), (C, 0), (0, C), (0, 0.5 - C), (C, 0.5), (1 - C, 0.5),
                  (1, 0.5 + C), (1, 1 - C), (1 - C, 1), (C, 1), (0, 1 - C)]]),
    "T": (0.62, [[(0, 0), (1, 0)], [(0.5, 0), (0.5, 1)]]),
    "U": (0.62, [[(0, 0), (0, 1 - C), (C, 1), (1 - C, 1), (1, 1 - C), (1, 0)]]),
    "W": (0.92, [[(0, 0), (0.22, 1), (0.5, 0.35), (0.78, 1), (1, 0)]]),
}
SUB_TRACK = 0.42            # space after a letter, in cap heights
SUB_SPACE = 0.55            # width of a space, in cap heights


def _text_width(text, cap):
    w = 0.0
    for ch in text:
        w += SUB_SPACE * cap if ch == " " else (STROKE_FONT[ch][0] * cap + SUB_TRACK * cap)
    return w - SUB_TRACK * cap


def _stroke_text(text, x, y, cap, width):
    def draw(c):
        c.set_line_width(width)
        c.set_line_join(cairo.LINE_JOIN_MITER)
        c.set_line_cap(cairo.LINE_CAP_SQUARE)
        px = x
        for ch in text:
            if ch == " ":
                px += SUB_SPACE * cap
                continue
            lw, lines = STROKE_FONT[ch]
            for line in lines:
                pts = [(px + u * lw * cap, y + v * cap) for u, v in line]
                c.move_to(*pts[0])
                for p in pts[1:]:
                    c.line_to(*p)
                c.stroke()
            px += lw * cap + SUB_TRACK * cap
    return _mask(draw)


def _star(cx, cy, r):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.40
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return _fill([pts])


# ---- mask operations at SS x -----------------------------------------------------------

def _disc_offsets(radius):
    r = radius * SS
    n = int(math.ceil(r))
    return [(dx, dy) for dy in range(-n, n + 1) for dx in range(-n, n + 1)
            if dx * dx + dy * dy <= r * r + 1e-9]


def _grow(mask, radius):
    out = mask.copy()
    for dx, dy in _disc_offsets(radius):
        if dx or dy:
            out |= shift(mask, dx, dy)
    return out


def _inner_edge(mask, dx, dy, depth):
    """Pixels of mask within depth (1x) of its edge facing (-dx, -dy)."""
    out = np.zeros_like(mask)
    for k in range(1, int(round(depth * SS)) + 1):
        out |= mask & ~shift(mask, dx * k, dy * k)
    return out


def _ramp(stops, v):
    """RGB of the colour stops at positions v (array in 0..1)."""
    pos = np.array([p for p, _ in stops])
    out = np.zeros(v.shape + (3,))
    for ch in range(3):
        out[..., ch] = np.interp(v, pos, [c[ch] for _, c in stops])
    return out


# ---- the picture -----------------------------------------------------------------------

def layout():
    """(letter masks of KORVAN, mask of II, left and right of the title) at SS x."""
    makers = [_k, _o, _r, _v, _a, _n]
    widths = [34, 38, 34, 38, 38, 34]
    total = sum(widths) + GAP * (len(widths) - 1) + WORD_GAP + 32
    x = (W - total) / 2.0
    left = x
    word = np.zeros((H * SS, W * SS), dtype=bool)
    for make in makers:
        m, w = make(x, TITLE_TOP)
        word |= m
        x += w + GAP
    x += WORD_GAP - GAP
    numeral, w = _numeral(x, TITLE_TOP)
    return word, numeral, left, x + w


def _compose():
    """(premultiplied RGB, cover) at SS x."""
    word, numeral, left, right = layout()
    ys = (np.arange(H * SS) + 0.5) / SS
    v = np.clip((ys - TITLE_TOP) / CAP, 0, 1)[:, None] * np.ones((1, W * SS))
    steel, red = _ramp(STEEL, v), _ramp(RED_STEEL, v)

    plate = _fill([_chamfered(left, PLATE_TOP, right, PLATE_TOP + PLATE_H, 4)])
    text = "MODERN WARFARE SIMULATION"
    tw = _text_width(text, SUB_CAP)
    tx = (left + right - tw) / 2.0
    ty = PLATE_TOP + (PLATE_H - SUB_CAP) / 2.0
    sub = _stroke_text(text, tx, ty, SUB_CAP, SUB_STROKE)
    star_r = 6.0
    stars = _star(tx - 12, PLATE_TOP + PLATE_H / 2.0 + 0.6, star_r) | \
        _star(tx + tw + 12, PLATE_TOP + PLATE_H / 2.0 + 0.6, star_r)

    # The letters stand out of the face: a dark extrusion down and right.
    letters = word | numeral
    depth = np.zeros_like(letters)
    for k in range(1, int(EXTRUDE * SS) + 1):
        depth |= shift(letters, k, k)
    depth &= ~letters
    shapes = letters | depth | plate
    outlined = _grow(shapes, OUTLINE)
    rimmed = _grow(shapes, OUTLINE + RIM)

    rgb = np.zeros((H * SS, W * SS, 3))
    rgb[rimmed] = RIM_RGB
    rgb[outlined] = OUTLINE_RGB
    rgb[depth] = EXTRUDE_RGB
    # The plate: a dark steel gradient with a light top edge.
    pv = np.clip((ys - PLATE_TOP) / PLATE_H, 0, 1)[:, None] * np.ones((1, W * SS))
    plate_rgb = _ramp([(0, PLATE_TOP_RGB), (1, PLATE_BOTTOM_RGB)], pv)
    rgb[plate] = plate_rgb[plate]
    rgb[_inner_edge(plate, 0, 1, 1.0)] = (150, 160, 174)
    rgb[sub & plate] = SUB_RGB
    rgb[stars & plate] = STAR_RGB
    # The letters: steel, lit on their top-left edges, shaded on the bottom-right.
    for mask, ramp in ((word, steel), (numeral, red)):
        rgb[mask] = ramp[mask]
        lit = _inner_edge(mask, 1, 1, 1.5)
        shade = _inner_edge(mask, -1, -1, 1.5) & ~lit
        rgb[lit] = np.minimum(rgb[lit] * 1.0 + 48, 255)
        rgb[shade] = rgb[shade] * 0.62
    cover = rimmed.astype(float)
    return rgb, cover


def _down(a):
    h, w = a.shape[:2]
    return a.reshape(h // SS, SS, w // SS, SS, *a.shape[2:]).mean(axis=(1, 3))


def _nearest(rgb):
    """Index of the allowed palette colour nearest each RGB (weighted)."""
    pal = np.array([MASTER[i] for i in ALLOWED], dtype=float)
    wgt = np.array([0.30, 0.59, 0.11]) + 0.35
    flat = rgb.reshape(-1, 3)
    best = np.empty(len(flat), dtype=np.intp)
    for i in range(0, len(flat), 4096):            # in pieces: the distance table is large
        part = flat[i:i + 4096]
        d = (((part[:, None, :] - pal[None, :, :]) ** 2) * wgt).sum(axis=2)
        best[i:i + 4096] = d.argmin(axis=1)
    return np.array(ALLOWED, dtype=np.uint8)[best].reshape(rgb.shape[:2])


def logo_rgb():
    """(RGB at 1x, opaque mask): the picture before the palette."""
    rgb, cover = _compose()
    rgb1 = _down(rgb)               # premultiplied: shapes over black
    cover1 = _down(cover)
    opaque = cover1 >= COVER_MIN
    out = rgb1 + (1.0 - cover1)[..., None] * np.array(FACE_RGB)
    return out, opaque


def logo():
    rgb, opaque = logo_rgb()
    t = BAYER[np.arange(H)[:, None] % 4, np.arange(W)[None, :] % 4]
    idx = _nearest(np.clip(rgb + t[..., None] * DITHER, 0, 255))
    return np.where(opaque, idx, 0).astype(np.uint8)


def _lum(i):
    r, g, b = MASTER[i]
    return 0.30 * r + 0.59 * g + 0.11 * b


def checks(a):
    """The logo's edge against the dialog: every opaque pixel next to the key
    is light (no dark fringe on a light face); the key is index 0 only."""
    errs = []
    key = a == 0
    near = np.zeros_like(key)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        near |= shift(key, dx, dy)
    edge = near & ~key
    lum = np.array([_lum(i) for i in range(256)])
    dark = edge & (lum[a] < 180)
    if dark.any():
        ys, xs = np.nonzero(dark)
        errs.append("%d dark pixels touch the key, first at (%d, %d)" % (len(xs), xs[0], ys[0]))
    if not (~key).any():
        errs.append("empty logo")
    border = np.concatenate([a[0], a[-1], a[:, 0], a[:, -1]])
    if (border != 0).any():
        errs.append("the logo touches its border")
    return errs

"""The opening of the opening folder (qe2open/ in the program folder): the
logo movie "wqlogo.avi" and "openpal.bmp", whose colour table is the
palette the opening window is drawn in.

The opening palette is the master palette with entry 1 black: the opening
window is filled with index 1 around the 320 x 240 movie, so the movie's
black background runs on into the window. openpal.bmp shows the movie's last
frame.

The movie, 320 x 240 at 10 frames a second, 5 seconds: on black a dim hex
grid opens out from the middle under a radar sweep; the title logo (the
conditions dialog's logo_s.bmp) is wiped in from the left behind a white
edge; a glint runs over it, stars twinkle on its plate, and it holds.

The file is written here, byte for byte, without an encoder: a RIFF AVI
with one video stream of 8-bit run-length frames (BI_RLE8, handler "mrle",
which the system's own RLE decoder plays through MCI "avivideo"), the
palette in the stream format, and an idx1 index. Every tenth frame (one a
second) is a key frame, coded whole; each frame between codes only the
pixels that changed since the frame before (the run-length delta escape
skips the rest), so a player must draw them in order from a key frame.
"""

import math
import struct

import numpy as np

import logo
from palette import MASTER, PAL

W, H = 320, 240
FPS = 10
FRAMES = 50
BACK = 1                      # the opening's fill index, black in its palette
KEY_EVERY = 10                # a key frame each second, so that a seek lands on a whole picture

TABLE = list(MASTER)
TABLE[BACK] = (0, 0, 0)

LOGO_X, LOGO_Y = (W - logo.W) // 2, 50
CX, CY = W // 2, 120

GRID = (PAL.forest[0], PAL.forest[1], PAL.forest[2])    # dim to brighter greens
SWEEP = (PAL.forest[2], PAL.forest[3], PAL.forest[4], PAL.grass[5])


def _hex_grid():
    """Pixels on the edges of a grid of pointy-top hexes (radius 14) centred
    on the middle of the frame."""
    from canvas import Canvas
    c = Canvas(W, H)
    rad = 14.0
    wid = rad * math.sqrt(3)
    for row in range(-1, int(H / (1.5 * rad)) + 2):
        for col in range(-1, int(W / wid) + 2):
            hx = CX + (col - int(W / wid) // 2) * wid + (wid / 2 if row % 2 else 0)
            hy = CY + (row - int(H / (1.5 * rad)) // 2) * 1.5 * rad
            pts = [(hx + rad * math.cos(math.radians(30 + 60 * k)),
                    hy + rad * math.sin(math.radians(30 + 60 * k))) for k in range(7)]
            c.line(pts, 1.0, 1)
    return c.a != 0


GRID_LINES = _hex_grid()
LOGO = logo.logo()


def frame(n):
    """Frame n in palette indexes (opening palette)."""
    a = np.full((H, W), BACK, dtype=np.uint8)
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    r = np.hypot(xx - CX, yy - CY)
    theta = np.arctan2(yy - CY, xx - CX)
    # the grid opens out from the middle over the first second and a half
    reach = min(1.0, n / 15.0) * 220.0
    shown = GRID_LINES & (r < reach)
    a[shown] = GRID[0]
    rim = GRID_LINES & (r >= reach - 10) & (r < reach) & (n < 16)
    a[rim] = GRID[2]
    # the radar sweep: a bright arm and a fading wake on the grid
    if n < 34:
        arm = (n * 0.42) % (2 * math.pi)
        behind = (arm - theta) % (2 * math.pi)
        for k, lim in enumerate((0.5, 0.25, 0.1)):
            wake = GRID_LINES & (behind < lim) & (r < reach)
            a[wake] = SWEEP[k + 1]
        off = np.abs(((theta - arm + math.pi) % (2 * math.pi)) - math.pi)
        along = (off < 0.9 / np.maximum(r, 1)) & (r < reach)
        a[along] = SWEEP[3]
    # the logo, wiped in from the left from frame 14 to 30
    if n >= 14:
        t = min(1.0, (n - 14) / 16.0)
        edge = int(t * (logo.W + 8))
        part = LOGO[:, :min(edge, logo.W)]
        sub = a[LOGO_Y:LOGO_Y + logo.H, LOGO_X:LOGO_X + part.shape[1]]
        sub[part != 0] = part[part != 0]
        if t < 1.0:
            for dx in range(edge - 2, edge):
                if 0 <= dx < logo.W:
                    col = LOGO[:, dx] != 0
                    a[LOGO_Y:LOGO_Y + logo.H, LOGO_X + dx][col] = PAL.WHITE
    # a glint over the letters
    if 31 <= n <= 38:
        g = (n - 31) / 7.0 * (logo.W + 60) - 30
        band = np.abs((xx[:logo.H, :logo.W] - g) + (yy[:logo.H, :logo.W] * 0.5)) < 4
        sub = a[LOGO_Y:LOGO_Y + logo.H, LOGO_X:LOGO_X + logo.W]
        on = band & (LOGO != 0) & (LOGO != PAL.OUTLINE)
        sub[on] = np.where(np.abs(xx[:logo.H, :logo.W] - g)[on] < 2, PAL.WHITE, PAL.snow[1])
    # stars twinkling on the plate and round the title
    if n >= 32:
        for k, (sx, sy) in enumerate(((LOGO_X + 24, LOGO_Y + 8), (LOGO_X + 292, LOGO_Y + 16),
                                      (LOGO_X + 150, LOGO_Y + 4), (LOGO_X + 60, LOGO_Y + 120))):
            phase = (n + 3 * k) % 8
            size = (0, 1, 2, 3, 2, 1, 0, 0)[phase]
            for d in range(-size, size + 1):
                for px, py in ((sx + d, sy), (sx, sy + d)):
                    if 0 <= px < W and 0 <= py < H:
                        a[py, px] = PAL.WHITE if abs(d) < 2 else PAL.sky[4]
    # the line under the logo: fades in last
    if n >= 38:
        y = LOGO_Y + logo.H + 14
        x0, x1 = CX - min(n - 37, 10) * 12, CX + min(n - 37, 10) * 12
        a[y, max(x0, 0):min(x1, W)] = PAL.fire[5]
    return a


def frames():
    return [frame(n) for n in range(FRAMES)]


def openpal():
    """openpal.bmp: the movie's last frame, in the opening palette."""
    return frame(FRAMES - 1)


# ---- run-length coding ---------------------------------------------------------------------

def _runs(row):
    """RLE8 bytes of a run of pixels (no line end): encoded runs of 3 or
    more equal pixels, absolute blocks between them."""
    out = bytearray()
    n = len(row)
    i = 0
    lit = []

    def flush():
        j = 0
        while j < len(lit):
            chunk = lit[j:j + 255]
            if len(chunk) < 3:
                for p in chunk:
                    out.extend((1, p))
            else:
                out.extend((0, len(chunk)))
                out.extend(chunk)
                if len(chunk) & 1:
                    out.append(0)
            j += 255
        lit.clear()

    while i < n:
        j = i
        while j < n and row[j] == row[i] and j - i < 255:
            j += 1
        if j - i >= 3:
            flush()
            out.extend((j - i, row[i]))
        else:
            lit.extend(int(p) for p in row[i:j])
        i = j
    flush()
    return out


def _move(out, cx, cy, x, y):
    """Escapes that move the pen from (cx, cy) to (x, y), y rows up
    (bottom-up); returns the new pen."""
    if y > cy and x < cx:
        out.extend((0, 0))                # end of line: to (0, cy + 1)
        cx, cy = 0, cy + 1
    while (x, y) != (cx, cy):
        dx, dy = min(x - cx, 255), min(y - cy, 255)
        out.extend((0, 2, dx, dy))
        cx, cy = cx + dx, cy + dy
    return cx, cy


def encode_key(pixels):
    """A whole frame: every line coded, bottom line first."""
    out = bytearray()
    for y in range(H - 1, -1, -1):
        out += _runs(pixels[y])
        out.extend((0, 0))
    out[-2:] = bytes((0, 1))
    return bytes(out)


def encode_delta(prev, pixels):
    """Only what changed since prev: runs of changed pixels (gaps under 6
    pixels are coded with them), the pen moved over the rest."""
    out = bytearray()
    cx = cy = 0
    for line in range(H):
        y = H - 1 - line
        diff = np.nonzero(prev[y] != pixels[y])[0]
        if len(diff) == 0:
            continue
        segs = []
        s = e = int(diff[0])
        for d in diff[1:]:
            d = int(d)
            if d - e <= 6:
                e = d
            else:
                segs.append((s, e + 1))
                s = e = d
        segs.append((s, e + 1))
        for s, e in segs:
            cx, cy = _move(out, cx, cy, s, line)
            out += _runs(pixels[y, s:e])
            cx = e
    out.extend((0, 1))
    return bytes(out)


# ---- the AVI file ---------------------------------------------------------------------------

def _chunk(fourcc, data):
    pad = b"\0" if len(data) & 1 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def _list(kind, body):
    return b"LIST" + struct.pack("<I", len(body) + 4) + kind + body


def movie():
    fs = frames()
    coded = [encode_key(fs[k]) if k % KEY_EVERY == 0 else encode_delta(fs[k - 1], fs[k])
             for k in range(len(fs))]
    biggest = max(len(c) for c in coded)
    usec = 1000000 // FPS
    avih = struct.pack("<IIIIIIIIII4I", usec, biggest * FPS, 0, 0x10, len(coded), 0, 1,
                       biggest, W, H, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"mrle", 0, 0, 0, 0, 1, FPS, 0,
                       len(coded), biggest, 0xFFFFFFFF, 0, 0, 0, W, H)
    bih = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 1, W * H, 0, 0, 256, 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in TABLE)
    strl = _list(b"strl", _chunk(b"strh", strh) + _chunk(b"strf", bih + pal))
    hdrl = _list(b"hdrl", _chunk(b"avih", avih) + strl)
    movi_body = b""
    index = b""
    for k, c in enumerate(coded):
        offset = 4 + len(movi_body)
        movi_body += _chunk(b"00dc", c)
        index += struct.pack("<4sIII", b"00dc", 0x10 if k % KEY_EVERY == 0 else 0, offset, len(c))
    movi = _list(b"movi", movi_body)
    body = b"AVI " + hdrl + movi + _chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def decode(data):
    """Frames of a movie written by movie() (a reader for the checks): the
    RLE8 frames played one over the other."""
    assert data[:4] == b"RIFF" and data[8:12] == b"AVI "
    pos = data.index(b"movi") + 4
    end = data.index(b"idx1")
    canvas = np.zeros((H, W), np.uint8)
    out = []
    while pos < end:
        fourcc, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
        if fourcc != b"00dc":
            continue
        x = line = 0
        i = 0
        while i < len(body):
            c, v = body[i], body[i + 1]
            i += 2
            if c:
                canvas[H - 1 - line, x:x + c] = v
                x += c
            elif v == 0:
                x, line = 0, line + 1
            elif v == 1:
                break
            elif v == 2:
                x, line = x + body[i], line + body[i + 1]
                i += 2
            else:
                canvas[H - 1 - line, x:x + v] = np.frombuffer(body[i:i + v], np.uint8)
                x += v
                i += v + (v & 1)
        out.append(canvas.copy())
    return out


def movie_checks(data):
    errs = []
    if len(data) > 400 * 1024:
        errs.append("the movie is %d KB (more than 400)" % (len(data) // 1024))
    got = decode(data)
    want = frames()
    if len(got) != len(want):
        errs.append("%d frames, wants %d" % (len(got), len(want)))
    else:
        for k, (g, w) in enumerate(zip(got, want)):
            if not np.array_equal(g, w):
                errs.append("frame %d does not decode to what was drawn" % k)
                break
    return errs

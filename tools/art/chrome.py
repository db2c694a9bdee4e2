"""Interface chrome: Japanese captions, bevels, the picture buttons of the
tool window (8200-8244) and the HQ map (8245-8253), the tool window's
background (8100) and phase cells (136), the selected-unit and
selected-terrain panels (8002, 8003) and the command window's faces (8976).

The look of every interface picture: grey faces
with a 1-pixel white top-left and dark bottom-right edge, pressed swaps the
edges and shifts the caption one pixel, disabled greys the caption with a
white emboss; text never touches a frame.

Captions are IPA Gothic (the face the program's "MS Gothic" maps to) drawn
without anti-aliasing through FreeType's hinting, so every pixel is ink or
face and the text stays crisp at 1x in an 8-bit picture.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from palette import PAL

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
# IPA P Gothic: the same face with proportional kana, for captions whose
# full-width kana would not fit (イメージ on a 48-pixel button).
PFONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
CAPTION_PX = 12        # button captions (MS Gothic 12 is the period's button face)
LABEL_PX = 11          # panel and tool-window labels, where the room is tight

# The grey UI ramp (palette.GREY): face, edges and ink.
FACE = PAL.grey[7]             # (200, 200, 200)
LIGHT = PAL.WHITE              # outer top-left edge
LIGHT2 = PAL.grey[9]           # inner top-left edge (236)
DARK = PAL.grey[4]             # inner bottom-right edge (112)
DARK2 = PAL.grey[0]            # outer bottom-right edge (48)
INK = PAL.OUTLINE              # caption ink: the opaque near-black (22, 22, 26)
GREYED = PAL.grey[5]           # disabled caption (144)
WELL = PAL.WHITE               # value boxes
PANEL = PAL.grey[8]            # panel face (220): black and red values read on it

NORMAL, PRESSED, DISABLED = 0, 1, 2

# ---- text ------------------------------------------------------------------

_fonts = {}

# A text size is a pixel count (IPA Gothic) or ("P", pixels) (IPA P Gothic).


def _size(px):
    return px[1] if isinstance(px, tuple) else px


def _font(px):
    if px not in _fonts:
        path = PFONT_PATH if isinstance(px, tuple) else FONT_PATH
        try:
            _fonts[px] = ImageFont.truetype(path, _size(px))
        except OSError:
            raise SystemExit("make_art: needs the IPA Gothic fonts (%s; Debian package "
                             "fonts-ipafont-gothic, bash tools/setup.sh installs it)" % path)
    return _fonts[px]


def text_mask(text, px):
    """(ink mask, left, top) of a one-line text: the mask covers the text's
    advance width and the font's em box (px rows, so texts of one size line
    up); left/top are unused margins (0)."""
    f = _font(px)
    size = _size(px)
    width = int(round(f.getlength(text)))
    img = Image.new("L", (width + 4, size + 8), 0)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text((2, 4), text, fill=255, font=f)
    a = np.asarray(img) > 127
    # the em box: the rows the reference glyph pair occupies, widened to px
    ref = _em_rows(px)
    return a[ref:ref + size, 2:2 + width]


_em = {}


def _em_rows(px):
    """First image row of the em box in text_mask's scratch picture: the ink
    of a full-height reference pair centred in px rows."""
    if px not in _em:
        f = _font(px)
        size = _size(px)
        img = Image.new("L", (4 * size, size + 8), 0)
        d = ImageDraw.Draw(img)
        d.fontmode = "1"
        d.text((2, 4), "部隊", fill=255, font=f)
        rows = np.nonzero((np.asarray(img) > 127).any(axis=1))[0]
        top, bottom = rows[0], rows[-1]
        _em[px] = int(top - (size - (bottom - top + 1)) // 2)
    return _em[px]


def ink_box(mask):
    """(x0, y0, x1, y1) of the ink, ends exclusive."""
    ys, xs = np.nonzero(mask)
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


def put_text(a, text, x, y, px, ink, emboss=None):
    """Draw text with its em box's top-left at (x, y); with emboss, a copy in
    that index first, one pixel down and right (the disabled look)."""
    m = text_mask(text, px)
    h, w = m.shape
    if emboss is not None:
        sub = a[y + 1:y + 1 + h, x + 1:x + 1 + w]
        sub[m[:sub.shape[0], :sub.shape[1]]] = emboss
    sub = a[y:y + h, x:x + w]
    sub[m[:sub.shape[0], :sub.shape[1]]] = ink
    return w


def centred_text(a, text, x0, y0, w, h, px, ink, emboss=None, dx=0, dy=0):
    """Centre text in the rectangle (x0, y0, w, h) by its ink horizontally
    and its em box vertically."""
    m = text_mask(text, px)
    ix0, _, ix1, _ = ink_box(m)
    x = x0 + (w - (ix1 - ix0)) // 2 - ix0 + dx
    y = y0 + (h - m.shape[0] + 1) // 2 + dy
    put_text(a, text, x, y, px, ink, emboss)


# ---- bevels -----------------------------------------------------------------

def bevel(a, x, y, w, h, raised=True, double=True):
    """A 1- or 2-pixel bevel on the rectangle's border: light from the top
    left when raised, the edges swapped when sunk."""
    tl, tl2, br, br2 = (LIGHT, LIGHT2, DARK2, DARK) if raised else (DARK, DARK2, LIGHT, LIGHT2)
    x1, y1 = x + w - 1, y + h - 1
    a[y, x:x1] = tl
    a[y:y1, x] = tl
    a[y1, x:x1 + 1] = br
    a[y:y1 + 1, x1] = br
    if double:
        a[y + 1, x + 1:x1 - 1] = tl2
        a[y + 1:y1 - 1, x + 1] = tl2
        a[y1 - 1, x + 1:x1] = br2
        a[y + 1:y1, x1 - 1] = br2


def well(a, x, y, w, h, fill=WELL):
    """A sunken box: its 1-pixel frame at the rectangle's border, filled
    inside (the white value boxes)."""
    a[y:y + h, x:x + w] = fill
    a[y, x:x + w - 1] = DARK
    a[y:y + h - 1, x] = DARK
    a[y + h - 1, x:x + w] = LIGHT
    a[y:y + h, x + w - 1] = LIGHT


def groove(a, x0, x1, y):
    """An etched horizontal line (dark over light)."""
    a[y, x0:x1] = DARK
    a[y + 1, x0:x1] = LIGHT


# ---- buttons ---------------------------------------------------------------

def button(w, h, state, draw_face):
    """A push button w x h in a state; draw_face(a, dx, dy, ink, emboss)
    draws the caption or picture, shifted by (dx, dy) when pressed."""
    a = np.full((h, w), FACE, dtype=np.uint8)
    if state == PRESSED:
        # sunk: dark outer top-left, the face's inner shadow, light bottom-right
        a[0, :] = DARK2
        a[:, 0] = DARK2
        a[1, 1:] = DARK
        a[1:, 1] = DARK
        a[h - 1, 1:] = LIGHT
        a[1:, w - 1] = LIGHT
        draw_face(a, 1, 1, INK, None)
    else:
        bevel(a, 0, 0, w, h, raised=True)
        if state == DISABLED:
            draw_face(a, 0, 0, GREYED, LIGHT)
        else:
            draw_face(a, 0, 0, INK, None)
    return a


def caption_button(text, w, h, state, px=CAPTION_PX):
    def face(a, dx, dy, ink, emboss):
        centred_text(a, text, 2, 2, w - 4, h - 4, px, ink, emboss, dx, dy)
    return button(w, h, state, face)


def family_px(captions, w):
    """The caption face of a family of buttons w wide: IPA Gothic 12 px, else
    IPA P Gothic 12 px, else the same at 11 and 10 px: the first at which
    every caption leaves 2 pixels clear inside the 2-pixel bevel on both
    sides (one face for the family, so they look alike)."""
    for px in (CAPTION_PX, ("P", CAPTION_PX), 11, ("P", 11), 10, ("P", 10)):
        if all(ink_width(t, px) <= w - 8 for t in captions):
            return px
    raise ValueError("captions too wide for %d px buttons: %s" % (w, captions))


def face_name(px):
    return "%s %d px" % ("IPA P Gothic" if isinstance(px, tuple) else "IPA Gothic", _size(px))


def ink_width(text, px):
    x0, _, x1, _ = ink_box(text_mask(text, px))
    return x1 - x0


# Tool window buttons: control id 3100-3114 -> caption; bitmap = id + 5100,
# + 15 pressed, + 30 disabled (the tool window's buttons).
TOOL_CAPTIONS = [
    (3100, "次の部隊"), (3101, "次の建物"), (3102, "部隊表"), (3103, "ラベル表"),
    (3104, "陣営情報"), (3105, "状況表"), (3106, "HQマップ"), (3107, "拡大表示"),
    (3108, "広域表示"), (3109, "選択部隊"), (3110, "選択地形"), (3111, "兵器性能"),
    (3112, "地形情報"), (3113, "フェイズの終了"), (3114, "ターンの終了"),
]
STATE_WORDS = {NORMAL: "normal", PRESSED: "pressed", DISABLED: "disabled"}


def tool_buttons():
    """[(resource id, control id, state, caption, w, h)] of bitmaps 8200-8244."""
    out = []
    for state, add in ((NORMAL, 0), (PRESSED, 15), (DISABLED, 30)):
        for cid, text in TOOL_CAPTIONS:
            w = 144 if cid in (3113, 3114) else 72
            out.append((cid + 5100 + add, cid, state, text, w, 20))
    return sorted(out)


# HQ map buttons: control id 3150-3152, bitmap 5095 + id, + 3 pressed, + 6
# disabled (the HQ map's buttons).
HQ_CAPTIONS = [(3150, "イメージ"), (3151, "建物"), (3152, "部隊")]


def hq_buttons():
    out = []
    for state, add in ((NORMAL, 0), (PRESSED, 3), (DISABLED, 6)):
        for cid, text in HQ_CAPTIONS:
            out.append((cid + 5095 + add, cid, state, text, 48, 20))
    return sorted(out)


# ---- tool window background and phase cells -----------------------------------

TURN_BOX = (37, 3, 28, 18)       # frame around the turn "%03d" drawn at (40, 6), gothic 14
PHASE_BOX = (115, 3, 34, 18)     # frame around the 32 x 16 phase cell at (116, 4)
TOOL_BUTTON_ROWS = (24, 44, 64, 88, 108, 128, 152)


def tool_background():
    """Bitmap 8100, 152 x 176: the labels ターン and フェイズ beside their white
    value boxes, a groove under them, and the button field (4, 24)-(148, 172)
    on the face (the buttons cover it; the gaps at y 84-88 and 148-152 carry
    etched lines that group them)."""
    a = np.full((176, 152), FACE, dtype=np.uint8)
    bevel(a, 0, 0, 152, 176, raised=True, double=False)
    well(a, *TURN_BOX)
    well(a, *PHASE_BOX)
    bx, by, bw, bh = TURN_BOX
    centred_text(a, "ターン", 3, by, bx - 4, bh, LABEL_PX, INK)
    px0 = bx + bw + 2
    centred_text(a, "フェイズ", px0, by, PHASE_BOX[0] - 1 - px0, bh, LABEL_PX, INK)
    groove(a, 3, 149, 22)
    groove(a, 5, 147, 85)
    groove(a, 5, 147, 149)
    return a


PHASE_WORDS = ["収入", "補給", "補充", "行動", "生産"]


def phase_cells():
    """Bitmap 136, 640 x 16: for nation 1-4 at x = (nation - 1) x 160, five
    32 x 16 cells 収入 補給 補充 行動 生産 on the nation's colour (its mid
    shade, with its light and dark shades as a bevel); ink white, near-black
    on Yellow."""
    a = np.zeros((16, 640), dtype=np.uint8)
    for n in (1, 2, 3, 4):
        light, mid, dark = PAL.nation_shades(n)
        ink = INK if n == 4 else PAL.WHITE
        for c, word in enumerate(PHASE_WORDS):
            x = (n - 1) * 160 + 32 * c
            cell = np.full((16, 32), mid, dtype=np.uint8)
            cell[0, :] = light
            cell[:, 0] = light
            cell[15, :] = dark
            cell[:, 31] = dark
            centred_text(cell, word, 1, 1, 30, 14, CAPTION_PX, ink)
            a[:, x:x + 32] = cell
    return a


# ---- selected-unit and selected-terrain panels ---------------------------------

def label(a, text, right, y, px=LABEL_PX):
    """A label whose ink ends 2 pixels left of `right` (the frame of a
    value's well), its em box centred on the value's (gothic 12) at y."""
    m = text_mask(text, px)
    _, _, ix1, _ = ink_box(m)
    put_text(a, text, right - 2 - ix1, y + (12 - _size(px) + 1) // 2, px, DARK2)


def panel_frame(w, h):
    a = np.full((h, w), PANEL, dtype=np.uint8)
    bevel(a, 0, 0, w, h, raised=True, double=False)
    return a


def picture_well(a, x, y, s=32):
    """A sunken frame just outside an s x s picture at (x, y)."""
    well(a, x - 1, y - 1, s + 2, s + 2, fill=FACE)


def unit_panel():
    """Bitmap 8002, 152 x 88 (the selected-unit panel). Values the program draws (gothic
    12): sprite (4, 4) 32 x 32 with its machines digit at (24, 20); name
    (48, 6); weapon name (48, 24); party icon (4, 38); rank letter (52, 42)
    and progress boxes 8 x 12 at (68 + 8i, 42); type name (4, 58); moves
    (132, 58); morale (28, 74); fuel (76, 74); ammunition (132, 74). Each
    label stands left of its value; the value places get white wells."""
    a = panel_frame(152, 88)
    picture_well(a, 4, 4)
    well(a, 45, 3, 104, 17)           # name
    well(a, 45, 21, 104, 17)          # weapon name
    well(a, 49, 40, 15, 16)           # rank letter
    well(a, 66, 40, 83, 16, fill=FACE)  # progress trough (boxes at 68 + 8i)
    well(a, 130, 56, 18, 16)          # moves "%2d" at (132, 58)
    well(a, 26, 72, 17, 15)           # morale "%2d" at (28, 74)
    well(a, 74, 72, 23, 15)           # fuel "%3d" at (76, 74)
    well(a, 130, 72, 18, 15)          # ammunition "%2d" at (132, 74)
    label(a, "Lv.", 49, 42)
    label(a, "移動力", 130, 58)
    label(a, "士気", 26, 74)
    label(a, "燃料", 74, 74)
    label(a, "残弾", 130, 74)
    return a


def terrain_panel():
    """Bitmap 8003, 152 x 40: terrain icon (4, 4), name (48, 6), vision "%d"
    (72, 24) and income "%d" (116, 24) with the labels 視界 and 収入."""
    a = panel_frame(152, 40)
    picture_well(a, 4, 4)
    well(a, 45, 3, 104, 17)           # name
    well(a, 70, 22, 18, 15)           # vision "%d" at (72, 24)
    well(a, 114, 22, 35, 15)          # income "%d" at (116, 24)
    label(a, "視界", 70, 24)
    label(a, "収入", 114, 24)
    return a


# ---- command window faces --------------------------------------------------------

# 14 x 14 pictograms, one letter a pixel:
#   .  face (the button shows through)   #  ink   w  white   s  steel (light)
#   t  steel (dark)   r  red   o  fire orange   y  fire yellow   b  blue   B  dark blue
#   g  green   G  dark green   k  khaki   K  dark khaki   n  sea
PICTO_COLOURS = {
    "#": INK, "w": PAL.WHITE, "s": PAL.steel[4], "t": PAL.steel[2], "r": PAL.fire[2],
    "o": PAL.fire[4], "y": PAL.fire[6], "b": PAL.sky[1], "B": PAL.nation_shades(1)[2],
    "g": PAL.nation_shades(3)[1], "G": PAL.nation_shades(3)[2], "k": PAL.khaki[3],
    "K": PAL.khaki[1], "n": PAL.sea[3], "l": PAL.sea[5],
}

PICTOGRAMS = [
    ("戦闘", [                      # battle: crossed swords over a burst
        "..............",
        "#s..........s#",
        "#ts........st#",
        ".#ts..oo..st#.",
        "..#tsoyyost#..",
        "...#tsyyst#...",
        "...o#tsst#o...",
        "...oy#ss#yo...",
        "....#ts#ts....",
        "...#t#..#t#...",
        "..kk#....#kk..",
        ".kK#......#Kk.",
        ".K#........#K.",
        "..............",
    ]),
    ("合流", [                      # merge: two arrows joining into one
        "..............",
        ".bb........bb.",
        ".Bbb......bbB.",
        "..Bbb....bbB..",
        "...Bbb..bbB...",
        "....BbbbbB....",
        ".....BbbB.....",
        ".....BbbB.....",
        ".....BbbB.....",
        "...BBBbbBBB...",
        "....BbbbbB....",
        ".....BbbB.....",
        "......BB......",
        "..............",
    ]),
    ("変形", [                      # transform: two arrows chasing round
        "..............",
        "......gg..g...",
        "....ggggggg...",
        "...ggG..gggg..",
        "..gG....GGGG..",
        "..gG..........",
        "..............",
        "..............",
        "..........gg..",
        "..gggg....gG..",
        "..GGGG..ggG...",
        "...GGggggG....",
        "...G..GG......",
        "..............",
    ]),
    ("収納/着陸", [                 # stow / land: an arrow down into a hangar
        "......bb......",
        "......bb......",
        "......bb......",
        "....bbbbbb....",
        ".....bbbb.....",
        "......bb......",
        "....######....",
        "..##kkkkkk##..",
        ".#kkkkkkkkkk#.",
        ".#kK######Kk#.",
        ".#kK#....#Kk#.",
        ".#kK#....#Kk#.",
        ".#kK#....#Kk#.",
        ".############.",
    ]),
    ("搭載/着艦", [                 # load / board: an arrow down onto a ship
        "......bb......",
        "......bb......",
        "....bbbbbb....",
        ".....bbbb.....",
        "......bb......",
        ".......t......",
        "......tt......",
        ".....sstt.....",
        "#sssssssssss##",
        ".#stttttttt##.",
        "..#tttttttt#..",
        "lnnnnnnnnnnnnl",
        "nnllnnnnllnnnn",
        "..............",
    ]),
    ("キャンセル", [                 # cancel: a red cross
        "..............",
        "..............",
        "..rr......rr..",
        "..rrr....rrr..",
        "...rrr..rrr...",
        "....rrrrrr....",
        ".....rrrr.....",
        ".....rrrr.....",
        "....rrrrrr....",
        "...rrr..rrr...",
        "..rrr....rrr..",
        "..rr......rr..",
        "..............",
        "..............",
    ]),
]


def pictogram_button(rows, state):
    def face(a, dx, dy, ink, emboss):
        if rows is None:
            return
        x0, y0 = 4 + dx, 4 + dy
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == ".":
                    continue
                if state == DISABLED:
                    a[y0 + y + 1, x0 + x + 1] = LIGHT
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == ".":
                    continue
                a[y0 + y, x0 + x] = GREYED if state == DISABLED else PICTO_COLOURS[ch]
    return button(22, 22, state, face)


def command_faces():
    """Bitmap 8976, 154 x 66: seven columns of 22 x 22 (button index 0
    battle, 1 merge, 2 transform, 3 stow/land, 4 load/board, 5 cancel, 6 not
    used: a blank face), rows normal, pressed, disabled."""
    a = np.zeros((66, 154), dtype=np.uint8)
    pictos = [rows for _, rows in PICTOGRAMS] + [None]
    for col, rows in enumerate(pictos):
        for state in (NORMAL, PRESSED, DISABLED):
            a[22 * state:22 * state + 22, 22 * col:22 * col + 22] = pictogram_button(rows, state)
    return a

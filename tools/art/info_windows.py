"""Pictures of the information windows and of the file dialog's page buttons.

- Unit list: column heads 8725-8736 (normal) and 8836-8847 (the sort
  column, pressed), each as wide as its column and 20 high; the bottom bar's
  buttons 情報 部隊名 選択, 48 x 16: 8716-8718 normal, 8719-8721 pressed,
  8722-8724 disabled.
- Status table: page buttons 領土数 収入力 軍事力 撃破数 被害数, 48 x 20:
  8700-8704 normal, 8708-8712 pressed (the page shown); the row-label strip
  8794, 80 x 198: left column four 40 x 33 cells for the building kinds of
  page 0, right column six cells for the party classes of page 2; the
  pattern bitmaps "amiair.bmp", "amisuf.bmp", "amisea.bmp", "amicity.bmp"
  (8 x 8 brushes of the share bar: air bases, army bases, naval bases,
  cities).
- Nation window and market price: the building icon mask 8807 (32 x 32:
  black inside the hex, white outside) and the money-and-price picture 8806,
  128 x 152.
- Weapon list: column heads 8947-8957 (normal) and 8958-8968 (pressed), the
  attack and defence heads a small aircraft, tank or ship with 攻 or 防;
  the details dialog's form 8808 (1 bit: 0 the black rules and labels, 1 the
  grey the dialog paints under them) and its arrow faces 60 x 20, 8969-8971
  left and 8972-8974 right (normal, pressed, disabled).
- Retirement table: column heads 8977-8984 (normal) and 8985-8992 (the
  sort column, pressed), each as wide as its column and 22 high.
- Label window: the drag cursor 3007 (32 x 32 monochrome: an arrow carrying
  a label card, hotspot at the arrow's tip); the forms of the two small label
  tables, 150 x 99: 126 a party label's, 125 a terrain or building label's.
- File dialog: the difficulty insignia strip 8796 (the ten shoulder boards of
  "Maplevel.bmp") and the page button faces 8975 (80 x 36: columns A B R G
  Y of 16 x 12, rows normal, selected, disabled).
"""

import numpy as np

import chrome
import owner_marks
import result_pictures
from canvas import Canvas, dilate
from hexgeom import hex_mask
from palette import PAL

INK = chrome.INK

# ---- heads and buttons ---------------------------------------------------------------

UNIT_HEADS = [(24, "No."), (24, "Tp."), (48, "状態"), (48, "座標"), (136, "部隊名"),
              (136, "兵器名"), (32, "機数"), (28, "Lv."), (32, "士気"), (32, "燃料"),
              (32, "残弾"), (44, "ラベル")]
UNIT_HEAD_WORDS = ["no", "type", "status", "position", "unit_name", "weapon_name", "machines",
                   "level", "morale", "fuel", "ammunition", "label"]
UNIT_BUTTONS = [("情報", "info"), ("部隊名", "rename"), ("選択", "select")]
UNIT_BUTTON_PX = 11          # 16-pixel buttons: an 11-pixel face keeps 3 pixels clear
STATUS_PAGES = [("領土数", "sites"), ("収入力", "income"), ("軍事力", "forces"),
                ("撃破数", "kills"), ("被害数", "losses")]
# Weapon list columns: width, caption or (domain, 攻/防).
WEAPON_HEADS = [(24, "No."), (96, "兵器タイプ"), (136, "兵器名"), (48, "移動力"),
                (24, ("air", "攻")), (24, ("ground", "攻")), (24, ("sea", "攻")),
                (24, ("air", "防")), (24, ("ground", "防")), (24, ("sea", "防")), (68, "価格")]
WEAPON_HEAD_WORDS = ["no", "type", "name", "moves", "attack_air", "attack_ground", "attack_sea",
                     "defence_air", "defence_ground", "defence_sea", "price"]

# Retirement table columns: width, caption.
RETIRE_HEADS = [(24, "NO"), (24, "TP"), (136, "部隊名"), (136, "兵器名"), (32, "機数"),
                (32, "Ｌｖ"), (32, "士気"), (32, "Full")]
RETIRE_HEAD_WORDS = ["no", "type", "unit_name", "weapon_name", "machines", "level", "morale",
                     "fuel"]


def unit_heads():
    """[(resource id, column, state, caption, w, h)] of 8725-8736 and 8836-8847."""
    out = []
    for col, (w, text) in enumerate(UNIT_HEADS):
        out.append((8725 + col, col, chrome.NORMAL, text, w, 20))
        out.append((8836 + col, col, chrome.PRESSED, text, w, 20))
    return out


def retire_heads():
    """[(resource id, column, state, caption, w, h)] of 8977-8984 and 8985-8992."""
    out = []
    for col, (w, text) in enumerate(RETIRE_HEADS):
        out.append((8977 + col, col, chrome.NORMAL, text, w, 22))
        out.append((8985 + col, col, chrome.PRESSED, text, w, 22))
    return out


def unit_buttons():
    out = []
    for i, (text, _) in enumerate(UNIT_BUTTONS):
        for state, base in ((chrome.NORMAL, 8716), (chrome.PRESSED, 8719), (chrome.DISABLED, 8722)):
            out.append((base + i, i, state, text, 48, 16))
    return out


def status_buttons():
    out = []
    for page, (text, _) in enumerate(STATUS_PAGES):
        out.append((8700 + page, page, chrome.NORMAL, text, 48, 20))
        out.append((8708 + page, page, chrome.PRESSED, text, 48, 20))
    return out


def head_px(captions):
    """One caption face for a family of heads of several widths: the first
    of chrome's faces at which every caption leaves 2 pixels clear inside
    the 2-pixel bevel of its own head."""
    words = [(w, t) for w, t in captions if isinstance(t, str)]
    for px in (chrome.CAPTION_PX, ("P", chrome.CAPTION_PX), 11, ("P", 11), 10, ("P", 10)):
        if all(chrome.ink_width(t, px) <= w - 8 for w, t in words):
            return px
    raise ValueError("heads too narrow for their captions: %s" % words)


# 9 x 8 domain pictograms of the weapon list's attack and defence heads,
# seen from the side and facing right ('#' = the domain colour): a jet, a
# tank, a warship.
DOMAIN_PICTOS = {
    "air": ["#........",
            "##.......",
            "###......",
            "########.",
            "#########",
            "..####...",
            ".####....",
            "........."],
    "ground": [".........",
               "..####...",
               "..#######",
               ".#######.",
               "#########",
               "#.#.#.#.#",
               ".#######.",
               "........."],
    "sea": ["....#....",
            "....##...",
            "...####..",
            ".#.####.#",
            "#########",
            ".#######.",
            "..######.",
            "........."],
}
DOMAIN_COLOURS = {"air": PAL.sky[0], "ground": PAL.khaki[1], "sea": PAL.sea[1]}


def domain_head(domain, word, state):
    """A 24 x 20 weapon list head: the domain pictogram at x 3, the word
    (攻 or 防, 10 px) after it."""
    rows = DOMAIN_PICTOS[domain]
    m = np.array([[c == "#" for c in r] for r in rows], dtype=bool)

    def face(a, dx, dy, ink, emboss):
        y0 = 6 + dy
        a[y0:y0 + 8, 3 + dx:12 + dx][m] = DOMAIN_COLOURS[domain]
        chrome.centred_text(a, word, 12, 2, 8, 16, 10, ink, emboss, dx, dy)
    return chrome.button(24, 20, state, face)


def weapon_heads():
    out = []
    for col, (w, cap) in enumerate(WEAPON_HEADS):
        out.append((8947 + col, col, chrome.NORMAL, cap, w, 20))
        out.append((8958 + col, col, chrome.PRESSED, cap, w, 20))
    return out


def weapon_head(cap, w, state, px):
    if isinstance(cap, tuple):
        return domain_head(cap[0], cap[1], state)
    return chrome.caption_button(cap, w, 20, state, px)


def arrow_face(direction, state):
    """A 60 x 20 arrow button: direction +1 points right, -1 left."""
    def face(a, dx, dy, ink, emboss):
        c = Canvas(60, 20)
        cx, cy = 30 + dx, 10 + dy
        if direction > 0:
            pts = [(cx - 11, cy - 2), (cx + 2, cy - 2), (cx + 2, cy - 6), (cx + 10, cy),
                   (cx + 2, cy + 6), (cx + 2, cy + 2), (cx - 11, cy + 2)]
        else:
            pts = [(cx + 11, cy - 2), (cx - 2, cy - 2), (cx - 2, cy - 6), (cx - 10, cy),
                   (cx - 2, cy + 6), (cx - 2, cy + 2), (cx + 11, cy + 2)]
        c.poly([(x + 0.5, y + 0.5) for x, y in pts], 1)
        m = c.a == 1
        if emboss is not None:
            em = np.zeros_like(m)
            em[1:, 1:] = m[:-1, :-1]
            a[em & ~m] = emboss
        a[m] = ink
    return chrome.button(60, 20, state, face)


ARROWS = [(8969, -1, chrome.NORMAL), (8970, -1, chrome.PRESSED), (8971, -1, chrome.DISABLED),
          (8972, 1, chrome.NORMAL), (8973, 1, chrome.PRESSED), (8974, 1, chrome.DISABLED)]


# ---- status table ----------------------------------------------------------------------

STRIP_W, STRIP_H, STRIP_CELL = 80, 198, 33
SITE_CAPTIONS = ["空軍基地", "陸軍基地", "海軍基地", "都市"]
CLASS_CAPTIONS = ["航空機", "攻撃ヘリ", "戦闘車両", "一般車両", "機動歩兵", "艦船"]


def strip_cell(text, icon):
    """A 40 x 33 row label: a raised panel; a word of four characters in two
    lines of two, a shorter one in one line under a 16 x 16 picture."""
    a = np.full((STRIP_CELL, 40), chrome.PANEL, dtype=np.uint8)
    chrome.bevel(a, 0, 0, 40, STRIP_CELL, raised=True, double=False)
    if len(text) == 4:
        chrome.centred_text(a, text[:2], 2, 3, 36, 13, 12, INK)
        chrome.centred_text(a, text[2:], 2, 17, 36, 13, 12, INK)
    else:
        keyed = icon != 0
        a[2:18, 12:28][keyed] = icon[keyed]
        chrome.centred_text(a, text, 2, 19, 36, 12, 12, INK)
    return a


def row_strip(site_icons, class_icons):
    """Bitmap 8794: left column the building kinds of page 0 (4 cells, the
    rest the window colour), right column the party classes of page 2."""
    a = np.full((STRIP_H, STRIP_W), PAL.WINDOW_BG, dtype=np.uint8)
    for r, text in enumerate(SITE_CAPTIONS):
        a[STRIP_CELL * r:STRIP_CELL * (r + 1), 0:40] = strip_cell(text, site_icons[r])
    for r, text in enumerate(CLASS_CAPTIONS):
        a[STRIP_CELL * r:STRIP_CELL * (r + 1), 40:80] = strip_cell(text, class_icons[r])
    return a


def strip_checks(a):
    errs = []
    if (a == 0).any():
        errs.append("key pixels in an opaque picture")
    for col, n in ((0, 4), (1, 6)):
        for r in range(n):
            c = a[STRIP_CELL * r:STRIP_CELL * (r + 1), 40 * col:40 * col + 40]
            if not (c[3:-3, 3:-3] == INK).any():
                errs.append("cell (%d, %d) has no caption" % (col, r))
            if (c[:2, :] == INK).any() or (c[-2:, :] == INK).any() or \
                    (c[:, :2] == INK).any() or (c[:, -2:] == INK).any():
                errs.append("cell (%d, %d): caption touches the frame" % (col, r))
    return errs


# 8 x 8 brushes; a letter a pixel: '.' the ground, '#' the mark, '+' a light mark.
PATTERNS = {
    "amiair.bmp": ("air bases: sky with diagonal contrails",
                   (PAL.sky[3], PAL.sky[0], PAL.WHITE),
                   ["#......+",
                    ".#....+.",
                    "..#..+..",
                    "...#+...",
                    "...+#...",
                    "..+..#..",
                    ".+....#.",
                    "+......#"]),
    "amisuf.bmp": ("army bases: khaki ground with a dotted grid",
                   (PAL.khaki[3], PAL.khaki[0], PAL.khaki[5]),
                   ["#...#...",
                    "........",
                    "..+...+.",
                    "........",
                    "#...#...",
                    "........",
                    "..+...+.",
                    "........"]),
    "amisea.bmp": ("naval bases: sea with waves",
                   (PAL.sea[3], PAL.sea[1], PAL.sea[5]),
                   ["........",
                    ".++.....",
                    "+..+....",
                    "....+..+",
                    ".....++.",
                    "........",
                    "##....##",
                    "..####.."]),
    "amicity.bmp": ("cities: grey bricks",
                    (PAL.city[3], PAL.city[1], PAL.city[5]),
                    ["########",
                     "...#+...",
                     "...#+...",
                     "...#+...",
                     "########",
                     "+......#",
                     "+......#",
                     "+......#"]),
}


def pattern(name):
    _, (ground, mark, light), rows = PATTERNS[name]
    lut = {".": ground, "#": mark, "+": light}
    return np.array([[lut[c] for c in r] for r in rows], dtype=np.uint8)


# ---- nation window and market price ---------------------------------------------------

def icon_mask():
    """Bitmap 8807: 32 x 32, black (0) inside the hex, white outside."""
    return np.where(hex_mask(32), 0, PAL.WHITE).astype(np.uint8)


MONEY_W, MONEY_H = 128, 152


def money_chart():
    """Bitmap 8806: a framed price chart (a rising, dipping line over a
    grid, an arrow up) above a stack of gold coins and a banknote."""
    c = Canvas(MONEY_W, MONEY_H, PAL.grey[7])
    a = c.a
    chrome.bevel(a, 0, 0, MONEY_W, MONEY_H, raised=True)
    # chart paper in a sunken frame, ruled every 14 x 13 pixels
    x0, y0, w, h = 8, 8, 112, 78
    chrome.well(a, x0 - 1, y0 - 1, w + 2, h + 2, fill=PAL.parchment[3])
    for gx in range(x0 + 14, x0 + w, 14):
        a[y0:y0 + h, gx] = PAL.parchment[1]
    for gy in range(y0 + 13, y0 + h, 13):
        a[gy, x0:x0 + w] = PAL.parchment[1]
    # axes
    a[y0 + h - 6, x0 + 5:x0 + w - 3] = INK
    a[y0 + 4:y0 + h - 5, x0 + 6] = INK
    c.touch()
    pts = [(18, 70), (30, 62), (42, 66), (54, 50), (66, 56), (78, 38), (90, 44), (104, 22)]
    c.line([(x + 0.5, y + 0.5) for x, y in pts], 2.2, PAL.WARNING)
    # arrow head at the end of the line
    c.poly([(99, 17), (110, 14), (108, 26)], PAL.WARNING)
    for x, y in pts[:-1]:
        c.rect(x - 1, y - 1, 3, 3, PAL.nation_shades(1)[1])
    # banknote, behind the coins
    c.poly([(12, 112), (74, 100), (82, 130), (20, 142)], PAL.grass[4])
    c.poly([(17, 113), (71, 103), (77, 127), (23, 137)], PAL.grass[5])
    c.ellipse(47, 121, 9, 9, PAL.grass[2])
    c.ellipse(47, 121, 7, 7, PAL.grass[5])
    note = c.a
    chrome.centred_text(note, "$", 40, 114, 14, 14, 12, PAL.grass[0])
    c.touch()
    # coins: three stacks, drawn from the back
    gold_dark, gold_mid, gold_light = result_pictures.GOLD
    for sx, n in ((86, 5), (104, 3), (70, 2)):
        for k in range(n):
            y = 138 - 5 * k
            c.ellipse(sx + 0.5, y + 2.5, 10, 4, gold_dark)
            c.ellipse(sx + 0.5, y + 0.5, 10, 4, gold_mid)
            c.ellipse(sx - 0.5, y - 0.5, 7, 2.4, gold_light)
            c.ellipse(sx + 0.5, y + 0.5, 5, 1.6, gold_mid)
    a = c.array()
    drawn = np.isin(a, (PAL.grass[4], PAL.grass[5], PAL.grass[2], PAL.grass[0], gold_dark, gold_mid,
                        gold_light))
    drawn[:92, :] = False
    ring = dilate(drawn, diagonal=True) & ~drawn
    ring[:92, :] = False
    a[ring] = INK
    chrome.bevel(a, 0, 0, MONEY_W, MONEY_H, raised=True)
    return a


# ---- weapon details form ---------------------------------------------------------------

FORM_W, FORM_H = 470, 272
FORM_INK, FORM_BACK = 0, 1
# Where the dialog writes (x0, y0, x1, y1): must stay clear of rules and labels.
FORM_VALUES = [
    (30, 22, 270, 76),       # picture (up to 240 x 54)
    (322, 23, 458, 39),      # flag at (324, 24) and country (348, 26)-(456, 39)
    (321, 44, 458, 58),      # price
    (121, 84, 220, 100),     # party icon and type name
    (264, 86, 392, 98),      # name
    (450, 86, 464, 98),      # vision
    (120, 104, 220, 118), (288, 104, 305, 118), (352, 104, 385, 118), (422, 104, 457, 118),
    (122, 124, 464, 136), (122, 143, 464, 155), (60, 162, 464, 174),
    (133, 209, 207, 225), (210, 210, 284, 224), (286, 210, 362, 224), (387, 209, 460, 225),
    (133, 228, 207, 244), (210, 229, 284, 243), (286, 229, 362, 243), (387, 228, 460, 244),
    (133, 247, 207, 263), (210, 248, 284, 262), (286, 248, 362, 262), (387, 247, 460, 263),
]


def _hline(a, x0, x1, y):
    a[y, x0:x1 + 1] = FORM_INK


def _vline(a, x, y0, y1):
    a[y0:y1 + 1, x] = FORM_INK


def _box(a, x0, y0, x1, y1):
    _hline(a, x0, x1, y0)
    _hline(a, x0, x1, y1)
    _vline(a, x0, y0, y1)
    _vline(a, x1, y0, y1)


def _label(a, text, x0, y0, x1, y1):
    """A printed label centred in the cell (x0, y0)-(x1, y1)."""
    chrome.centred_text(a, text, x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1, 12, FORM_INK)


def ruled_form():
    """Bitmap 8808 (1 bit): the weapon details form. Top: the picture frame,
    国籍 and 価格 boxes, the title 兵器情報; the record rows (兵器タイプ 兵器名
    索敵範囲 / 移動タイプ 攻撃回数 移動力 燃料 / 能力 / 補給能力 / the open
    boarding line); then the attack table 攻撃情報 with its heads 攻撃力 射程 メガヘックス
    防御力 and the rows 対空中 対地上 対海上 (rows at y 210, 229, 248)."""
    a = np.full((FORM_H, FORM_W), FORM_BACK, dtype=np.uint8)
    _box(a, 1, 1, FORM_W - 2, FORM_H - 2)
    _box(a, 3, 3, FORM_W - 4, FORM_H - 4)
    chrome.put_text(a, "兵器情報", 8, 6, 12, FORM_INK)
    # picture frame and the nationality and price boxes
    _box(a, 28, 20, 272, 78)
    _box(a, 278, 20, 462, 40)
    _vline(a, 320, 20, 40)
    _label(a, "国籍", 278, 20, 320, 40)
    _box(a, 278, 42, 462, 60)
    _vline(a, 318, 42, 60)
    _label(a, "価格", 278, 42, 318, 60)
    # record rows
    rows = (81, 101, 121, 140, 159)
    for y in rows:
        _hline(a, 3, FORM_W - 4, y)
    for y0, y1 in zip(rows[:-1], rows[1:]):
        _vline(a, 116, y0, y1)
    _label(a, "兵器タイプ", 3, 81, 116, 101)
    _vline(a, 222, 81, 101)
    _vline(a, 261, 81, 101)
    _label(a, "兵器名", 222, 81, 261, 101)
    _vline(a, 394, 81, 101)
    _vline(a, 447, 81, 101)
    _label(a, "索敵範囲", 394, 81, 447, 101)
    _label(a, "移動タイプ", 3, 101, 116, 121)
    _vline(a, 222, 101, 121)
    _vline(a, 286, 101, 121)
    _label(a, "攻撃回数", 222, 101, 286, 121)
    _vline(a, 307, 101, 121)
    _vline(a, 350, 101, 121)
    _label(a, "移動力", 307, 101, 350, 121)
    _vline(a, 387, 101, 121)
    _vline(a, 420, 101, 121)
    _label(a, "燃料", 387, 101, 420, 121)
    _label(a, "能力", 3, 121, 116, 140)
    _label(a, "補給能力", 3, 140, 116, 159)
    # attack table
    heads = (188, 207)
    cols = (108, 208, 285, 363)
    _hline(a, 3, FORM_W - 4, heads[0])
    for y in (207, 226, 245):
        _hline(a, 3, FORM_W - 4, y)
    for x in cols:
        _vline(a, x, heads[0], FORM_H - 4)
    _label(a, "攻撃情報", 3, heads[0], 108, heads[1])
    for (x0, x1), word in zip(((108, 208), (208, 285), (285, 363), (363, FORM_W - 4)),
                              ("攻撃力", "射程", "メガヘックス", "防御力")):
        _label(a, word, x0, heads[0], x1, heads[1])
    for r, word in enumerate(("対空中", "対地上", "対海上")):
        _label(a, word, 3, 207 + 19 * r, 108, 226 + 19 * r)
    return a


def form_checks(a):
    errs = []
    if set(np.unique(a).tolist()) - {FORM_INK, FORM_BACK}:
        errs.append("indexes other than 0 and 1")
    for x0, y0, x1, y1 in FORM_VALUES:
        if (a[y0:y1 + 1, x0:x1 + 1] == FORM_INK).any():
            errs.append("ink where the dialog writes (%d, %d)-(%d, %d)" % (x0, y0, x1, y1))
    for x, y, w, h, what in ((4, 84, 110, 14, "兵器タイプ"), (4, 211, 100, 14, "対空中"),
                             (290, 191, 70, 14, "メガヘックス"), (280, 24, 38, 14, "国籍")):
        if not (a[y:y + h, x:x + w] == FORM_INK).any():
            errs.append("no label %s" % what)
    return errs


# ---- the label tables ------------------------------------------------------------------

LABEL_TABLE_W, LABEL_TABLE_H = 150, 99


def _label_table_frame():
    """The parts both tables share: the panel, the 32 x 32 icon's well at
    (9, 7), the name's well (name at (48, 8)) and the two text lines' well
    (lines at (9, 62) and (9, 76)), ruled between the lines."""
    a = chrome.panel_frame(LABEL_TABLE_W, LABEL_TABLE_H)
    chrome.picture_well(a, 9, 7)
    chrome.well(a, 45, 5, 101, 17)
    chrome.well(a, 6, 60, 140, 31)
    a[74, 8:144] = PAL.grey[8]
    return a


def label_table_party():
    """Bitmap 126, the party label table. What the program draws over it
    (gothic 12): the framed terrain icon and the weapon icon at (9, 7), the
    machines mark (24, 29) 12 x 12; the party name (48, 8) and the weapon
    name (48, 24); the party icon (8, 42) 16 x 16; the rank letter (44, 45)
    and progress boxes 8 x 12 at (65 + 8i, 45); the two text lines (9, 62),
    (9, 76)."""
    a = _label_table_frame()
    chrome.well(a, 45, 22, 101, 17)             # weapon name
    chrome.picture_well(a, 8, 42, 16)           # party icon
    chrome.well(a, 41, 42, 15, 17)              # rank letter
    chrome.well(a, 63, 42, 83, 17, fill=chrome.FACE)  # progress trough
    chrome.label(a, "Lv", 41, 45)
    return a


def label_table_terrain():
    """Bitmap 125, the terrain and building label table: the icon's well
    (9, 7), the name (48, 8), vision and income with the labels 視界 and 収入
    (values at (72, 26) and (116, 26)), the position line (48, 44) and the
    two text lines (9, 62), (9, 76)."""
    a = _label_table_frame()
    chrome.well(a, 70, 24, 18, 15)              # vision
    chrome.well(a, 114, 24, 32, 15)             # income
    chrome.well(a, 45, 41, 101, 17)             # position
    chrome.label(a, "視界", 70, 26)
    chrome.label(a, "収入", 114, 26)
    return a


def label_table_checks(a):
    """Opaque, and the program's places (the wells) white."""
    errs = [] if (a != 0).all() else ["key pixels in an opaque picture"]
    for x, y, w, h in ((48, 8, 90, 12), (9, 62, 130, 10), (9, 77, 130, 10)):
        if (a[y:y + h, x:x + w] != chrome.WELL).any():
            errs.append("the place at (%d, %d) is not white" % (x, y))
    return errs


# ---- the label drag cursor ------------------------------------------------------------

LABEL_CURSOR_HOTSPOT = (1, 1)


def label_cursor():
    """Cursor 3007: a white arrow with a black edge, its tip at (1, 1),
    carrying a small label card below and right of it; (pixels 0 black /
    1 white, transparent mask)."""
    c = Canvas(32, 32)
    arrow = [(1, 1), (1, 17), (5, 13), (8, 20), (10, 19), (7, 12), (12, 12)]
    c.poly([(x + 0.5, y + 0.5) for x, y in arrow], 2)
    inner = c.a == 2
    inner[1, 1] = True
    card = np.zeros((32, 32), dtype=bool)
    card[16:29, 12:30] = True
    edge = (dilate(inner, diagonal=True) & ~inner) | (dilate(card, diagonal=False) & ~card)
    pixels = np.zeros((32, 32), dtype=np.uint8)
    pixels[card] = 1
    pixels[inner] = 1
    # the card's number box and two lines of writing
    pixels[18:23, 14:19] = 0
    pixels[19:22, 15:18] = 1
    pixels[19, 21:28] = 0
    pixels[21, 21:26] = 0
    pixels[25, 14:28] = 0
    pixels[edge & ~card] = 0
    pixels[edge & ~inner] = 0
    pixels[inner] = 1
    transparent = ~(inner | edge | card)
    return pixels, transparent


# ---- the file dialog's page buttons -----------------------------------------------------

PAGE_FACE_W, PAGE_FACE_H = 16, 12


def page_face(i, state):
    """A 16 x 12 face of page button 20005 + i: 0 a grey A (all), 1-4 the
    nations' B R G Y; state 0 raised, 1 sunk (selected, the glyph one pixel
    right), 2 disabled (grey, the glyph greyed)."""
    if state == chrome.DISABLED:
        fill, light, dark, ink = chrome.FACE, chrome.LIGHT, chrome.DARK, chrome.GREYED
    elif i == 0:
        fill, light, dark, ink = PAL.grey[5], PAL.grey[8], PAL.grey[2], PAL.WHITE
    else:
        fill, light, dark, ink = owner_marks.STYLES[i]
    a = np.full((PAGE_FACE_H, PAGE_FACE_W), fill, dtype=np.uint8)
    if state == chrome.PRESSED:
        light, dark = PAL.OUTLINE, light
    a[0, :] = light
    a[:, 0] = light
    a[-1, 1:] = dark
    a[1:, -1] = dark
    g = result_pictures.GLYPH_A if i == 0 else owner_marks.GLYPHS[owner_marks.LETTERS[i - 1]]
    m = np.array([[ch == "#" for ch in r] for r in g], dtype=bool)
    dx = 1 if state == chrome.PRESSED else 0
    x0 = (PAGE_FACE_W - 7) // 2 + dx
    if state == chrome.DISABLED:
        a[2:11, x0 + 1:x0 + 8][m[:, :7] & (a[2:11, x0 + 1:x0 + 8] == fill)] = chrome.LIGHT
    a[1:10, x0:x0 + 7][m] = ink
    return a


def page_faces():
    a = np.zeros((3 * PAGE_FACE_H, 5 * PAGE_FACE_W), dtype=np.uint8)
    for i in range(5):
        for state in (chrome.NORMAL, chrome.PRESSED, chrome.DISABLED):
            a[PAGE_FACE_H * state:PAGE_FACE_H * (state + 1),
              PAGE_FACE_W * i:PAGE_FACE_W * (i + 1)] = page_face(i, state)
    return a

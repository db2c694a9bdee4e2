"""Every asset the generator writes: its file, how it is made, and what the
game requires of it (size, bit depth, colour table, key use)."""

import os

import numpy as np

import backdrops
import battle_scene
import battlefields
import bmp
import chrome
import flags
import icons
import info_windows
import logo
import map_fx
import marks
import notices
import opening
import owner_marks
import result_pictures
import sheets
import weapon_photos
from hexgeom import hex_mask
from palette import MASTER, PAL
from unit_table import large_sprite_plan, small_sprite_use
from units import large_sprite
from units_small import small_sprite

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
WEAPONS_CSV = os.path.join(REPO, "resources", "tables", "weapons.csv")

# Where the outputs go, under resources/art/:
#   program/    files that ship beside korvan.exe (the program folder)
#   resources/  pictures that become bitmap resources of korvan.exe; numeric
#               resources are named "<id>_<what>.bmp", named resources keep
#               the exact resource name.
#   realbg/     files of the background folder (the settings' BackgroundPath,
#               realbg/ beside the program folder).
#   run/        files of the first data folder (the settings' ZrPath, run/
#               beside the program folder).
#   qe2open/    the opening folder inside the program folder: the logo
#               movie and the opening palette.
#   real/       the weapon pictures (the settings' WeaponPath, real/ beside
#               the program folder).
PROGRAM = "program"
RESOURCE = "resources"
BACKGROUND = "realbg"
RUN = "run"
WEAPON = "real"
OPENING = "qe2open"

NEUTRAL_SHADES = (PAL.grey[7], PAL.grey[5], PAL.grey[2])   # light, mid, dark


class Asset:
    kind = "bmp"

    def __init__(self, folder, name, width, height, bits, make, note, checks=(), own_palette=False,
                 table=None):
        self.folder, self.name = folder, name
        self.width, self.height, self.bits = width, height, bits
        self.make, self.note, self.checks = make, note, checks
        self.own_palette = own_palette
        self.colour_table = table

    def encoded(self, pixels):
        """(file pixels, colour table): the master palette, or for a picture
        that carries its own palette, the colours it uses packed from 1."""
        if self.own_palette:
            return notices.own_palette(pixels)
        if self.colour_table is not None:
            return pixels, self.colour_table
        return pixels, table_for(self.bits)

    @property
    def path(self):
        return os.path.join(self.folder, self.name)


class IconAsset(Asset):
    """An icon (.ico) or, with a hotspot, a cursor (.cur) resource. make()
    returns {size: pixels}, largest first; pixels equal to 0 are transparent.
    At 1 bit the pixels are 0 black / 1 white (a monochrome cursor)."""

    def __init__(self, folder, name, sizes, bits, make, note, hotspot=None):
        Asset.__init__(self, folder, name, sizes[0], sizes[0], bits, make, note)
        self.sizes, self.hotspot = sizes, hotspot
        self.kind = "ico" if hotspot is None else "cur"

    def table(self):
        return MONO if self.bits == 1 else table_for(self.bits)

    def images(self):
        """[(pixels, transparent mask)] in self.sizes order."""
        made = self.make()
        out = []
        for s in self.sizes:
            im = made[s]
            if isinstance(im, tuple):           # (pixels, transparent) for 1-bit pictures
                out.append(im)
            else:
                out.append((im, im == 0))
        return out

    def encode(self):
        return bmp.encode_icon([(p, self.table(), self.bits, t) for p, t in self.images()],
                               self.hotspot)


MONO = [(0, 0, 0), (255, 255, 255)]


class MovieAsset(Asset):
    """A movie file: make() returns its bytes, frames() its pictures (for the
    contact sheet); its checks take the bytes."""
    kind = "avi"

    def __init__(self, folder, name, width, height, make, frames, note, checks=()):
        Asset.__init__(self, folder, name, width, height, 8, make, note, checks)
        self.frames = frames

    def encode(self):
        return self.make()


# ---- sprites ------------------------------------------------------------------

_cache = {}


def cached(key, fn):
    if key not in _cache:
        _cache[key] = fn()
    return _cache[key]


def large_sprites():
    def build():
        plan = large_sprite_plan(WEAPONS_CSV)
        return {k: large_sprite(fam, params) for k, (fam, params, _) in sorted(plan.items())}
    return cached("large", build)


def small_sprites():
    return cached("small", lambda: [small_sprite(t) for t in range(19)])


def unitl():
    a = np.zeros((416, 512), dtype=np.uint8)
    for k, cell in large_sprites().items():
        x, y = 32 * (k % 16), 32 * (k // 16)
        a[y:y + 32, x:x + 32] = cell
    return a


def units_strip():
    a = np.zeros((16, 304), dtype=np.uint8)
    for n, cell in enumerate(small_sprites()):
        a[:, 16 * n:16 * n + 16] = cell
    return a


def recolour(nibbles, nation, moved=False):
    """Nibbles -> palette indexes as the game's SpriteColorTable (nation 5:
    the neutral greys)."""
    if nation == 5:
        table = (0,) + NEUTRAL_SHADES + (PAL.OUTLINE,)
    else:
        table = PAL.sprite_table(nation, moved)
    lut = np.zeros(256, dtype=np.uint8)
    for i, v in enumerate(table):
        lut[i] = v
    return lut[nibbles]


def icon_sheet(mirror=False):
    """"unit_s.bmp" / "unit_rf.bmp": 16 x 16 icons, column = weapon type,
    row = nation 1-5. unit_rf is the same set facing left (the other side of
    a battle scene)."""
    a = np.zeros((80, 304), dtype=np.uint8)
    for t, cell in enumerate(small_sprites()):
        if mirror:
            cell = cell[:, ::-1]
        for n in range(1, 6):
            a[16 * (n - 1):16 * n, 16 * t:16 * t + 16] = recolour(cell, n)
    return a


SPRITE_TABLE16 = [(0, 0, 0)] + [PAL.rgb[i] for i in PAL.nation_shades(1)] + \
    [PAL.rgb[PAL.OUTLINE]] + [(0, 0, 0)] * 11


# ---- the list --------------------------------------------------------------------

def hexcells(s, opaque):
    """Check: every s x s cell is 0 outside the hex shape; with opaque, every
    non-empty cell also fills the hex completely."""
    hm = hex_mask(s)

    def check(a):
        errs = []
        h, w = a.shape
        for y in range(0, h, s):
            for x in range(0, w, s):
                c = a[y:y + s, x:x + s]
                if (c[~hm] != 0).any():
                    errs.append("cell (%d, %d) not 0 outside the hex" % (x, y))
                if opaque and c.any() and (c[hm] == 0).any():
                    errs.append("cell (%d, %d) has key pixels inside the hex" % (x, y))
        return errs
    check.__doc__ = "hex cells %d px" % s
    return check


def only(values, label):
    allowed = set(values)

    def check(a):
        bad = set(np.unique(a).tolist()) - allowed
        return ["%s: indexes %s not allowed" % (label, sorted(bad))] if bad else []
    return check


def exact(expected_fn, label):
    def check(a):
        return [] if np.array_equal(a, expected_fn()) else ["%s differs from its definition" % label]
    return check


def marker_checks(a):
    errs = []
    h32, h16 = hex_mask(32), hex_mask(16)
    for (x, y, s, hm) in ((88, 44, 32, h32), (120, 60, 16, h16)):
        c = a[y:y + s, x:x + s]
        if not (np.array_equal(c[hm], np.full(hm.sum(), 255)) and (c[~hm] == 0).all()):
            errs.append("solid mask at (%d, %d) is not 255 inside / 0 outside" % (x, y))
    for (x, y, s, hm) in ((56, 44, 32, h32), (120, 44, 16, h16)):
        c = a[y:y + s, x:x + s]
        if not (c[~hm] == 255).all():
            errs.append("mesh at (%d, %d) is not 255 outside the hex" % (x, y))
    return errs


def sprite_checks(a):
    errs = []
    if a.max() > 4:
        errs.append("sprite sheet uses nibbles above 4")
    used = set(large_sprite_plan(WEAPONS_CSV))
    for k in range(208):
        c = a[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32]
        if k in used and not c.any():
            errs.append("large sprite %d is used by the weapon table but empty" % k)
        if k not in used and c.any():
            errs.append("large sprite %d is drawn but unused" % k)
    return errs


def small_checks(a):
    errs = []
    if a.max() > 4:
        errs.append("small sprites use nibbles above 4")
    for k, types in small_sprite_use(WEAPONS_CSV).items():
        if k >= 19:
            errs.append("weapon table names small sprite %d (only 19)" % k)
        elif types != {k}:
            errs.append("small sprite %d is used by weapon types %s" % (k, sorted(types)))
    return errs


def icon_checks(a):
    errs = []
    for n in range(1, 6):
        row = a[16 * (n - 1):16 * n]
        shades = NEUTRAL_SHADES if n == 5 else PAL.nation_shades(n)
        bad = set(np.unique(row).tolist()) - set((0, PAL.OUTLINE) + tuple(shades))
        if bad:
            errs.append("icon row %d uses %s" % (n, sorted(bad)))
    return errs


def button_checks(state, px, w, margin=3):
    """Check: the bevel of the state and a caption inside it, clear of the
    frame by at least one pixel (no ink in the outer `margin` pixels)."""
    def check(a):
        errs = []
        h = a.shape[0]
        top = a[0, :-1]
        want_top = chrome.DARK2 if state == chrome.PRESSED else chrome.LIGHT
        want_bottom = chrome.LIGHT if state == chrome.PRESSED else chrome.DARK2
        if (top != want_top).any() or (a[h - 1, 1:] != want_bottom).any():
            errs.append("bevel is not the %s one" % chrome.STATE_WORDS[state])
        ink = chrome.GREYED if state == chrome.DISABLED else chrome.INK
        m = margin
        inner = a[m:h - m, m:w - m]
        if not (inner == ink).any():
            errs.append("no caption")
        if (a[:, :m] == ink).any() or (a[:, w - m:] == ink).any() or \
                (a[:m, :] == ink).any() or (a[h - m:, :] == ink).any():
            errs.append("caption touches the frame")
        if (a == 0).any():
            errs.append("key pixels in an opaque button")
        return errs
    return check


def has_ink(index, x, y, w, h, what):
    def check(a):
        return [] if (a[y:y + h, x:x + w] == index).any() else ["no %s" % what]
    return check


def opaque(a):
    return ["key pixels in an opaque picture"] if (a == 0).any() else []


def tank_icons():
    """The tank sprites of weapon type 6 in nation 1's colours."""
    large = large_sprites()
    plan = large_sprite_plan(WEAPONS_CSV)
    k = min(k for k, (fam, params, _) in plan.items() if fam == "tank")
    return recolour(large[k], 1), recolour(small_sprites()[6], 1)


def interface_assets():
    out = []
    tool_px = chrome.family_px([t for c, t in chrome.TOOL_CAPTIONS if c < 3113], 72)
    long_px = chrome.family_px([t for c, t in chrome.TOOL_CAPTIONS if c >= 3113], 144)
    if tool_px != long_px:
        raise ValueError("the tool buttons want one caption face")
    px = tool_px
    for rid, cid, state, text, w, h in chrome.tool_buttons():
        word = TOOL_WORDS[cid]
        suffix = "" if state == chrome.NORMAL else "_" + chrome.STATE_WORDS[state]
        out.append(Asset(RESOURCE, "%d_tool_%s%s.bmp" % (rid, word, suffix), w, h, 8,
                         (lambda text=text, w=w, h=h, state=state: chrome.caption_button(text, w, h, state, px)),
                         "tool button %d %s, %s (%s)" % (cid, text, chrome.STATE_WORDS[state], chrome.face_name(px)),
                         (button_checks(state, px, w),)))
    hq_px = chrome.family_px([t for _, t in chrome.HQ_CAPTIONS], 48)
    for rid, cid, state, text, w, h in chrome.hq_buttons():
        word = HQ_WORDS[cid]
        suffix = "" if state == chrome.NORMAL else "_" + chrome.STATE_WORDS[state]
        out.append(Asset(RESOURCE, "%d_hq_%s%s.bmp" % (rid, word, suffix), w, h, 8,
                         (lambda text=text, w=w, h=h, state=state: chrome.caption_button(text, w, h, state, hq_px)),
                         "HQ button %d %s, %s (%s)" % (cid, text, chrome.STATE_WORDS[state], chrome.face_name(hq_px)),
                         (button_checks(state, hq_px, w),)))
    out += [
        Asset(RESOURCE, "136_phase_cells.bmp", 640, 16, 8, chrome.phase_cells,
              "bitmap 136: per nation 1-4 five 32 x 16 phase cells 収入 補給 補充 行動 生産",
              (opaque, has_ink(PAL.WHITE, 0, 0, 480, 16, "white captions"),
               has_ink(chrome.INK, 480, 0, 160, 16, "dark captions on Yellow"))),
        Asset(RESOURCE, "8002_unit_panel.bmp", 152, 88, 8, chrome.unit_panel,
              "bitmap 8002: selected-unit panel, labels Lv. 移動力 士気 燃料 残弾",
              (opaque, has_ink(chrome.DARK2, 4, 72, 20, 14, "label 士気"),
               has_ink(chrome.DARK2, 94, 56, 34, 14, "label 移動力"))),
        Asset(RESOURCE, "8003_terrain_panel.bmp", 152, 40, 8, chrome.terrain_panel,
              "bitmap 8003: selected-terrain panel, labels 視界 収入",
              (opaque, has_ink(chrome.DARK2, 46, 22, 22, 14, "label 視界"))),
        Asset(RESOURCE, "8100_tool_background.bmp", 152, 176, 8, chrome.tool_background,
              "bitmap 8100: tool window background, ターン and フェイズ with white boxes",
              (opaque, has_ink(chrome.INK, 2, 3, 34, 18, "label ターン"),
               has_ink(chrome.INK, 66, 3, 48, 18, "label フェイズ"),
               has_ink(chrome.WELL, 40, 6, 21, 14, "white turn box"))),
        Asset(RESOURCE, "8976_command_faces.bmp", 154, 66, 8, chrome.command_faces,
              "bitmap 8976: command buttons 22 x 22, column = button, rows normal/pressed/disabled",
              (opaque,)),
    ]
    for c, word in enumerate(flags.FILE_WORDS):
        out.append(Asset(RESOURCE, "%d_flag_%s.bmp" % (8600 + c, word), 16, 16, 8,
                         (lambda c=c: flags.flag(c)), "bitmap %d: flag, %s" % (8600 + c, flags.COUNTRIES[c])))
    for n, word, _ in icons.ICONS:
        out.append(IconAsset(RESOURCE, "%d_%s.ico" % (n, word), (32, 16), 8,
                             (lambda n=n: icons.icon_images(n, *tank_icons())),
                             "icon %d: 32 x 32 and 16 x 16, 8 bits" % n))
    out.append(IconAsset(RESOURCE, "115_move.cur", (32,), 1,
                         lambda: {32: icons.move_cursor()},
                         "cursor 115: move arrows, 32 x 32 monochrome, hotspot (16, 16)",
                         hotspot=icons.CURSOR_HOTSPOT))
    return out


TOOL_WORDS = {3100: "next_unit", 3101: "next_building", 3102: "unit_list", 3103: "label_list",
              3104: "nations", 3105: "status", 3106: "hq_map", 3107: "zoom_in", 3108: "wide_view",
              3109: "selected_unit", 3110: "selected_terrain", 3111: "weapons", 3112: "terrain",
              3113: "end_phase", 3114: "end_turn"}
HQ_WORDS = {3150: "image", 3151: "buildings", 3152: "units"}


def assets():
    t32 = lambda: sheets.terrain_sheet(32)
    t16 = lambda: sheets.terrain_sheet(16)
    ov = lambda: marks.building_overlays(sheets.nation1_buildings(32), sheets.nation1_buildings(16))
    return [
        Asset(PROGRAM, "terares.bmp", 576, 192, 8, t32,
              "terrain, buildings, naval facings, road/river icons; rows 3-5 framed",
              (hexcells(32, True),)),
        Asset(PROGRAM, "terare16.bmp", 288, 96, 8, t16, "the same at 16 px", (hexcells(16, True),)),
        Asset(PROGRAM, "Road_32.bmp", 2048, 64, 8, lambda: sheets.road_sheet(32),
              "row 0 road cells, row 1 river cells by mask W1 SW2 SE4 E8 NE16 NW32",
              (hexcells(32, False),)),
        Asset(PROGRAM, "Road_16.bmp", 1024, 32, 8, lambda: sheets.road_sheet(16), "the same at 16 px",
              (hexcells(16, False),)),
        Asset(PROGRAM, "unitl.bmp", 512, 416, 4, unitl, "208 large sprites (nibbles)", (sprite_checks,)),
        Asset(PROGRAM, "units.bmp", 304, 16, 4, units_strip, "19 small sprites (nibbles)", (small_checks,)),
        Asset(PROGRAM, "unit_s.bmp", 304, 80, 8, icon_sheet,
              "party icons: column weapon type, row nation 1-5", (icon_checks,)),
        Asset(PROGRAM, "unit_rf.bmp", 304, 80, 8, lambda: icon_sheet(mirror=True),
              "the party icons facing left", (icon_checks,)),
        Asset(PROGRAM, "labelIn.bmp", 32, 32, 8, marks.label_in, "frame over a label's icon"),
        Asset(PROGRAM, "logo_s.bmp", logo.W, logo.H, 8, logo.logo,
              "title logo of the game conditions dialog, drawn masked (0 transparent) at (446, 10)",
              (logo.checks,)),
        Asset(RESOURCE, "Beach_32.bmp", 192, 64, 8, lambda: sheets.beach_sheet(32),
              "coast pieces by land neighbour bit W0 SW1 SE2 E3 NE4 NW5; row 1 framed",
              (hexcells(32, False),)),
        Asset(RESOURCE, "Beach_16.bmp", 96, 32, 8, lambda: sheets.beach_sheet(16), "the same at 16 px",
              (hexcells(16, False),)),
        Asset(RESOURCE, "HQTERA.BMP", 72, 3, 8, marks.hq_strip, "HQ map colour strip"),
        Asset(RESOURCE, "Zrmark8.bmp", 32, 32, 8, marks.zr_mark, "editor mark (unused by drawing)"),
        Asset(RESOURCE, "Teramsk8.bmp", 32, 32, 8, marks.terrain_mask8, "editor mask (unused by drawing)"),
        Asset(RESOURCE, "155_hex_mask.bmp", 32, 32, 8, marks.hex_mask_155, "bitmap 155: 207 inside, 0 outside",
              (exact(lambda: np.where(hex_mask(32), PAL.HEX_MASK_FILL, 0).astype(np.uint8), "hex mask"),)),
        Asset(RESOURCE, "8010_building_overlays.bmp", 224, 48, 8, ov, "bitmap 8010: 255 = owner colour",
              (only((0, 255), "8010"),)),
        Asset(RESOURCE, "8011_marks.bmp", 136, 76, 8, marks.marker_sheet, "bitmap 8011: map marks",
              (marker_checks,)),
        Asset(RESOURCE, "8012_cell32.bmp", 32, 32, 8, lambda: np.zeros((32, 32), np.uint8),
              "bitmap 8012: 32-px scratch cell (its table = master palette)", (only((0,), "8012"),)),
        Asset(RESOURCE, "8013_cell16.bmp", 16, 16, 8, lambda: np.zeros((16, 16), np.uint8),
              "bitmap 8013: 16-px scratch cell", (only((0,), "8013"),)),
        Asset(RESOURCE, "8020_number_marks.bmp", 120, 12, 8, marks.number_marks, "bitmap 8020: digits 1-10"),
        Asset(RESOURCE, "AMIBMP.bmp", 16, 16, 8, backdrops.mesh,
              "bitmap AMIBMP: the mesh that greys a picture out (white kept, 0 cleared)",
              (only((0, PAL.WHITE), "AMIBMP"),)),
        Asset(RESOURCE, "BMP16.bmp", 160, 96, 8, backdrops.bmp16,
              "bitmap BMP16: the 16 standard colours (dialog BMP16TODIALOGBOX)"),
        Asset(RESOURCE, "TESTBMP.bmp", 64, 32, 8, backdrops.test_card,
              "bitmap TESTBMP: a test card of the 16 standard colours (the nation window's test "
              "picture)"),
        Asset(RESOURCE, "campMark.bmp", 75, 15, 8, owner_marks.camp_marks,
              "bitmap campMark.bmp: owner marks B R G Y N, 15 x 15 each, mark i at x = 15 i (opaque)",
              (owner_marks.checks,)),
    ] + interface_assets() + notice_assets() + map_fx_assets() + battle_scene_assets() + \
        battlefield_assets() + weapon_photo_assets() + opening_assets() + result_assets() + \
        info_window_assets()


def notice_assets():
    """The battle dialogs' loss marks, the notices' pictures, the party
    dialogs' background and gauge, and the thinking window's strip."""
    return [
        Asset(RESOURCE, "BATTEN.bmp", 16, 16, 8, lambda: notices.loss_mark(False),
              "bitmap BATTEN: the battle prediction's loss mark (keyed over a party icon)",
              (has_ink(249, 0, 0, 16, 16, "red cross"),)),
        Asset(RESOURCE, "BATTEN1.bmp", 16, 16, 8, lambda: notices.loss_mark(True),
              "bitmap BATTEN1: the battle result's loss mark (keyed over a party icon)",
              (has_ink(PAL.fire[2], 0, 0, 16, 16, "flame"),)),
        Asset(RESOURCE, "8793_occupation.bmp", 624, 224, 8, notices.occupation_strip,
              "bitmap 8793: occupation scenes 208 x 112, cell = air base 0, army base 1, naval base 2, "
              "capital 3, city 4 (5 a field); own palette",
              (opaque,), own_palette=True),
        Asset(RESOURCE, "8795_surrender.bmp", 128, 112, 8, notices.surrender,
              "bitmap 8795: surrender picture, a white flag over a broken wall; own palette",
              (opaque,), own_palette=True),
        Asset(RESOURCE, "8797_gauge.bmp", 48, 32, 8, notices.gauge,
              "bitmap 8797: value gauge 16 x 16, row attack/defence, column weak/fair/strong",
              (opaque,)),
        Asset(RESOURCE, "8809_party_details.bmp", notices.DETAILS_W, notices.DETAILS_H, 8,
              notices.party_details,
              "bitmap 8809: party details background, labels and value wells where the dialog writes",
              (opaque, has_ink(chrome.DARK2, 300, 8, 40, 18, "label 部隊名"),
               has_ink(chrome.WELL, 216, 252, 60, 8, "range well"))),
        Asset(PROGRAM, "lavel.bmp", 384, 480, 8, notices.label_sheet,
              "label cards 192 x 80: column party / hex-building, rows nations 1-4, victory, broken (key 0 corners)",
              (card_checks,)),
        Asset(RUN, "unerk.bmp", 160, 32, 8, notices.think_strip,
              "thinking window: radar sweep, 5 frames of 32 x 32, drawn keyed (0 transparent)",
              (think_checks,)),
    ]


def card_checks(a):
    """Each card: key 0 only in its rounded corners, and never pure white
    (the label window's hit test takes white for the background)."""
    errs = []
    for row in range(6):
        for col in range(2):
            c = a[80 * row:80 * row + 80, 192 * col:192 * col + 192]
            if c[0, 0] != 0 or c[40, 96] == 0 or (c[8:72, :] == 0).any():
                errs.append("card (%d, %d): key outside its corners" % (col, row))
            if ((c == PAL.WHITE) | (c == PAL.MASK_IN)).any():
                errs.append("card (%d, %d) has pure white" % (col, row))
    return errs


def think_checks(a):
    errs = []
    for f in range(5):
        c = a[:, 32 * f:32 * f + 32]
        if c[0, 0] != 0 or c[16, 16] == 0:
            errs.append("frame %d: not a keyed round scope" % f)
        if f and np.array_equal(c, a[:, :32]):
            errs.append("frame %d equals frame 0" % f)
    return errs


def table_for(bits):
    return MASTER if bits == 8 else SPRITE_TABLE16


def map_fx_assets():
    """The map's battle effects (tools/art/map_fx.py)."""
    return [
        Asset(RESOURCE, "147_map_fire.bmp", map_fx.FIRE_W, map_fx.FIRE_H, 8, map_fx.fire_strip,
              "bitmap 147: firing frames y 0 (32 px) / y 64 x 0 (16 px), destruction y 32 / y 64 x 128",
              (map_fx.fire_checks,)),
        Asset(RESOURCE, "8800_bomb_land32.bmp", 288, 32, 8, lambda: map_fx.bomb_strip(32, False),
              "bitmap 8800: bomb on land, 9 frames of 32 px", (map_fx.checks(9, 32),)),
        Asset(RESOURCE, "8802_bomb_water32.bmp", 288, 32, 8, lambda: map_fx.bomb_strip(32, True),
              "bitmap 8802: bomb on water, 9 frames of 32 px", (map_fx.checks(9, 32),)),
        Asset(RESOURCE, "8994_bomb_land16.bmp", 144, 16, 8, lambda: map_fx.bomb_strip(16, False),
              "bitmap 8994: bomb on land, 9 frames of 16 px", (map_fx.checks(9, 16),)),
        Asset(RESOURCE, "8993_bomb_water16.bmp", 144, 16, 8, lambda: map_fx.bomb_strip(16, True),
              "bitmap 8993: bomb on water, 9 frames of 16 px", (map_fx.checks(9, 16),)),
    ]


def battle_scene_assets():
    """The battle scene's panel backgrounds, explosions and loss mark."""
    return [
        Asset(RESOURCE, "145_scene_panel_attacker_here.bmp", battle_scene.W, battle_scene.H, 8,
              lambda: battle_scene.panel(True),
              "bitmap 145: battle scene background when the attacker is played here "
              "(attacker blue, defender red); wells where the scene writes",
              (battle_scene.panel_checks(True),)),
        Asset(RESOURCE, "146_scene_panel_attacker_away.bmp", battle_scene.W, battle_scene.H, 8,
              lambda: battle_scene.panel(False),
              "bitmap 146: the same when the attacker is played elsewhere (attacker red, defender blue)",
              (battle_scene.panel_checks(False),)),
        Asset(RESOURCE, "8803_scene_explosion_air.bmp", 336, 48, 8,
              lambda: battle_scene.explosion_strip(48, True),
              "bitmap 8803: explosion of an air target, 7 frames of 48 x 48 (keyed; the last stays)",
              (battle_scene.explosion_checks(48),)),
        Asset(RESOURCE, "8804_scene_explosion.bmp", 280, 48, 8,
              lambda: battle_scene.explosion_strip(40, False),
              "bitmap 8804: explosion of a ground or sea target, 7 frames of 40 x 48 (keyed; the last stays)",
              (battle_scene.explosion_checks(40),)),
        Asset(RESOURCE, "142_scene_loss_mark.bmp", 16, 16, 8, battle_scene.loss_mark,
              "bitmap 142: the battle scene's loss mark over a machine icon (keyed)",
              (battle_scene.loss_mark_checks,)),
    ]


BATTLEFIELD_NOTES = {
    0: "plains", 1: "desert", 2: "rough ground", 3: "forest", 4: "mountains", 5: "river",
    6: "shallows", 7: "open sea", 8: "capital", 9: "city", 11: "army base", 12: "naval base",
    13: "low sky (helicopters)", 14: "high sky (aircraft)", 15: "air base", 16: "hills",
}
TEXTURE_NOTES = {
    "back130b.bmp": "; background texture 0 (its top-left piece)",
    "back001f.bmp": "; background texture 1 (its bottom-left piece: grass)",
    "back070f.bmp": "; background texture 2 (its centre: open sea)",
}


def battlefield_assets():
    out = []
    for kind, variant, side in battlefields.files():
        name = battlefields.name(kind, variant, side)
        what = BATTLEFIELD_NOTES[kind]
        if variant and kind == 12:
            what += ", the quay"
        elif variant:
            what += " with a road"
        checks = (opaque,) if name != "back001f.bmp" else (opaque, grass_corner)
        out.append(Asset(BACKGROUND, name, battlefields.W, battlefields.H, 8,
                         (lambda k=kind, v=variant, s=side: battlefields.battlefield(k, v, s)),
                         "battlefield %s, %s side%s" % (
                             what, "attacker" if side == "b" else "defender", TEXTURE_NOTES.get(name, "")),
                         checks))
    return out


def grass_corner(a):
    """back001f's bottom-left 240 x 56 (the details card's ground piece) is
    grass only: no road."""
    piece = a[battlefields.H - 56:, :240]
    return [] if set(np.unique(piece).tolist()) <= set(PAL.grass + PAL.forest) else \
        ["the bottom-left piece is not all grass"]


def weapon_photo_assets():
    out = []
    for number, (fam, _, kind, domain, wname) in sorted(weapon_photos.picture_plan(WEAPONS_CSV).items()):
        w, h = weapon_photos.SIZES[kind]
        for front in (True, False):
            out.append(Asset(WEAPON, "real%03d%s.bmp" % (number, "f" if front else "r"), w, h, 8,
                             (lambda n=number, f=front: weapon_photos.photo(WEAPONS_CSV, n, f)),
                             "weapon picture %d (%s), figure kind %d, facing %s" % (
                                 number, wname, kind, "right" if front else "left"),
                             (weapon_photos.checks(kind),)))
    return out


def opening_assets():
    return [
        Asset(OPENING, "openpal.bmp", opening.W, opening.H, 8, opening.openpal,
              "the opening's palette (its colour table: the master palette with entry 1 black, "
              "the opening window's fill) over the movie's last frame",
              (lambda a: [] if (a == opening.BACK).any() else ["no fill colour"],),
              table=opening.TABLE),
        MovieAsset(OPENING, "wqlogo.avi", opening.W, opening.H, opening.movie, opening.frames,
                   "the logo movie: %d frames at %d a second, 8-bit run-length (BI_RLE8) with the "
                   "opening palette, no sound" % (opening.FRAMES, opening.FPS),
                   (opening.movie_checks,)),
    ]


def result_assets():
    """The game result table and the file dialogs' preview pane."""
    out = [
        Asset(PROGRAM, "jinei.bmp", result_pictures.JINEI_W, result_pictures.JINEI_H, 8,
              result_pictures.jinei,
              "the result table's background, drawn at (16, 80): light label cells, dark nation cells",
              (result_pictures.jinei_checks,)),
        Asset(PROGRAM, "Maplevel.bmp", 48, 240, 8, result_pictures.map_level,
              "ten 48 x 24 rank insignia, row d for difficulty d (少尉 ... 元帥), opaque",
              (result_pictures.map_level_checks,)),
    ]
    for i, word in enumerate(("all", "blue", "red", "green", "yellow")):
        out.append(Asset(RESOURCE, "%d_page_%s.bmp" % (107 + i, word), 15, 15, 8,
                         (lambda i=i: result_pictures.page_button(i)),
                         "bitmap %d: comment page button %s (opaque)" % (107 + i, "ABRGY"[i]),
                         (opaque,)))
    return out


def strip_icons():
    """16 x 16 pictures of the status table's row strip (neutral colours):
    the city for 都市, a fighter for 航空機, a destroyer for 艦船; the
    four-character captions have none."""
    small = small_sprites()
    city = sheets.building_cell_any(11, PAL.OWNER[5], 16)
    blank = np.zeros((16, 16), np.uint8)
    return ([blank, blank, blank, city],
            [recolour(small[0], 5), blank, blank, blank, blank, recolour(small[13], 5)])


def info_window_assets():
    """The information windows' heads, buttons, strip, patterns, forms and
    cursor, and the file dialog's insignia and page faces."""
    iw = info_windows
    out = []

    def buttons(rows, words, prefix, what, px, margin=3):
        for rid, i, state, text, w, h in rows:
            suffix = "" if state == chrome.NORMAL else "_" + chrome.STATE_WORDS[state]
            out.append(Asset(RESOURCE, "%d_%s_%s%s.bmp" % (rid, prefix, words[i], suffix), w, h, 8,
                             (lambda text=text, w=w, h=h, state=state:
                              chrome.caption_button(text, w, h, state, px)),
                             "%s %s, %s (%s)" % (what, text, chrome.STATE_WORDS[state], chrome.face_name(px)),
                             (button_checks(state, px, w, margin),)))
    buttons(iw.unit_heads(), iw.UNIT_HEAD_WORDS, "unit_head", "unit list head",
            iw.head_px(iw.UNIT_HEADS))
    # 16 pixels high: the 11-pixel caption keeps one face pixel clear of
    # the bevel when pressed, not two
    buttons(iw.unit_buttons(), [w for _, w in iw.UNIT_BUTTONS], "unit_button", "unit list button",
            iw.UNIT_BUTTON_PX, margin=2)
    buttons(iw.retire_heads(), iw.RETIRE_HEAD_WORDS, "retire_head", "retirement table head",
            iw.head_px(iw.RETIRE_HEADS))
    buttons(iw.status_buttons(), [w for _, w in iw.STATUS_PAGES], "status_page", "status table page",
            chrome.family_px([t for t, _ in iw.STATUS_PAGES], 48))
    wpx = iw.head_px(iw.WEAPON_HEADS)
    for rid, col, state, cap, w, h in iw.weapon_heads():
        suffix = "" if state == chrome.NORMAL else "_" + chrome.STATE_WORDS[state]
        text = cap if isinstance(cap, str) else "%s %s" % cap
        out.append(Asset(RESOURCE, "%d_weapon_head_%s%s.bmp" % (rid, iw.WEAPON_HEAD_WORDS[col], suffix),
                         w, h, 8, (lambda cap=cap, w=w, state=state: iw.weapon_head(cap, w, state, wpx)),
                         "weapon list head %s, %s (%s)" % (text, chrome.STATE_WORDS[state], chrome.face_name(wpx)),
                         (button_checks(state, wpx, w),)))
    for rid, direction, state in iw.ARROWS:
        word = "right" if direction > 0 else "left"
        suffix = "" if state == chrome.NORMAL else "_" + chrome.STATE_WORDS[state]
        out.append(Asset(RESOURCE, "%d_arrow_%s%s.bmp" % (rid, word, suffix), 60, 20, 8,
                         (lambda d=direction, state=state: iw.arrow_face(d, state)),
                         "weapon details arrow %s, %s" % (word, chrome.STATE_WORDS[state]),
                         (button_checks(state, 12, 60),)))
    out += [
        Asset(RESOURCE, "8794_status_rows.bmp", iw.STRIP_W, iw.STRIP_H, 8,
              lambda: iw.row_strip(*strip_icons()),
              "bitmap 8794: status table row labels, 40 x 33 cells: left 空軍基地 陸軍基地 海軍基地 都市, "
              "right 航空機 攻撃ヘリ 戦闘車両 一般車両 機動歩兵 艦船",
              (iw.strip_checks,)),
        Asset(RESOURCE, "8806_market_price.bmp", iw.MONEY_W, iw.MONEY_H, 8, iw.money_chart,
              "bitmap 8806: market price picture, a price chart over coins and a banknote",
              (opaque,)),
        Asset(RESOURCE, "125_label_table_terrain.bmp", iw.LABEL_TABLE_W, iw.LABEL_TABLE_H, 8,
              iw.label_table_terrain,
              "bitmap 125: terrain and building label table form (icon, name, 視界, 収入, position, "
              "two text lines)",
              (iw.label_table_checks, has_ink(chrome.DARK2, 50, 26, 18, 12, "label 視界"))),
        Asset(RESOURCE, "126_label_table_party.bmp", iw.LABEL_TABLE_W, iw.LABEL_TABLE_H, 8,
              iw.label_table_party,
              "bitmap 126: party label table form (icon, name, weapon name, party icon, Lv, "
              "progress trough, two text lines)",
              (iw.label_table_checks, has_ink(PAL.WHITE, 48, 24, 90, 12, "weapon name well"))),
        Asset(RESOURCE, "8807_icon_mask.bmp", 32, 32, 8, iw.icon_mask,
              "bitmap 8807: icon mask, 0 (black) inside the 32-px hex, white outside",
              (only((0, PAL.WHITE), "8807"),)),
        Asset(RESOURCE, "8808_weapon_form.bmp", iw.FORM_W, iw.FORM_H, 1, iw.ruled_form,
              "bitmap 8808: weapon details form, 1 bit: 0 the rules and labels (the text colour), "
              "1 the background (the dialog's grey)",
              (iw.form_checks,), table=MONO),
        Asset(RESOURCE, "8796_insignia.bmp", 48, 240, 8, result_pictures.map_level,
              "bitmap 8796: the ten 48 x 24 difficulty insignia of Maplevel.bmp, row d for difficulty d",
              (result_pictures.map_level_checks,)),
        Asset(RESOURCE, "8975_page_faces.bmp", 80, 36, 8, iw.page_faces,
              "bitmap 8975: file dialog page buttons 16 x 12, column A B R G Y, rows normal/selected/disabled",
              (opaque,)),
    ]
    for name, (what, _, _) in iw.PATTERNS.items():
        out.append(Asset(PROGRAM, name, 8, 8, 8, (lambda name=name: iw.pattern(name)),
                         "status table share-bar brush, %s" % what, (opaque,)))
    out.append(IconAsset(RESOURCE, "3007_label_drag.cur", (32,), 1, lambda: {32: iw.label_cursor()},
                         "cursor 3007: a label card carried by an arrow, 32 x 32 monochrome, hotspot (%d, %d)"
                         % iw.LABEL_CURSOR_HOTSPOT, hotspot=iw.LABEL_CURSOR_HOTSPOT))
    return out

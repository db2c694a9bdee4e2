"""Every asset the generator writes: its file, how it is made, and what the
game requires of it (size, bit depth, colour table, key use)."""

import os

import numpy as np

import marks
import sheets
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
PROGRAM = "program"
RESOURCE = "resources"

NEUTRAL_SHADES = (PAL.grey[7], PAL.grey[5], PAL.grey[2])   # light, mid, dark


class Asset:
    def __init__(self, folder, name, width, height, bits, make, note, checks=()):
        self.folder, self.name = folder, name
        self.width, self.height, self.bits = width, height, bits
        self.make, self.note, self.checks = make, note, checks

    @property
    def path(self):
        return os.path.join(self.folder, self.name)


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
    ]


def table_for(bits):
    return MASTER if bits == 8 else SPRITE_TABLE16

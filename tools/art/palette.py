"""The master palette: one 256-entry colour table for every 8-bit picture.

The table is written out as a readable table below. Every index whose role the
program fixes (keys, owner and nation colours, fills) is named here; the free indexes
hold ramps, one per terrain family and a few for the interface and later
pictures. Other generator modules import the names:

    from palette import PAL, MASTER
    PAL.WHITE, PAL.sea[2], PAL.nation_shades(1)

Index roles fixed by the game (do not move them):
  0            pure black, the transparent key of every sheet
  0-9, 246-255 the 20 standard Windows static colours
  24-26 27-29 30-32 34-36   sprite shades (light, mid, dark) of nations 1-4
  39-41 45-47 51-53 59-61   the same when the party has moved (duller)
  224          nibble 4 of every sprite: near-black outline, tracks, wheels
  252 249 31 35 248        owner colours of nations 1-4 and neutral
  247 255 16   GetPaletteColor 6, 7, 8
  99           rank-progress boxes
  204          window background (HQ map, command window, status table)
  207          hex-mask fill (resource 155)
  241          warning colour (unit-list values at or under 60 %)
  25           unit-list text of flagged parties (= nation 1 mid shade)
  250          reveal-effect key (static green)
  64-71        PC_RESERVED in the game palette: only colours used by index
               (the fire ramp), never one matched by RGB
"""

# ----------------------------------------------------------------------------
# The table: (index, name, (red, green, blue)).
# A ramp is listed dark to light; its entries are named family.0, family.1 ...
# ----------------------------------------------------------------------------

STATIC = [
    (0, "black (key)", (0, 0, 0)),
    (1, "static dark red", (128, 0, 0)),
    (2, "static dark green", (0, 128, 0)),
    (3, "static olive", (128, 128, 0)),
    (4, "static navy", (0, 0, 128)),
    (5, "static purple", (128, 0, 128)),
    (6, "static teal", (0, 128, 128)),
    (7, "static silver (button face)", (192, 192, 192)),
    (8, "static money green", (192, 220, 192)),
    (9, "static sky blue", (166, 202, 240)),
    (246, "static cream", (255, 251, 240)),
    (247, "static light grey (GetPaletteColor 6)", (160, 160, 164)),
    (248, "static grey = neutral owner colour", (128, 128, 128)),
    (249, "static red = owner colour of nation 2", (255, 0, 0)),
    (250, "static green = reveal-effect key", (0, 255, 0)),
    (251, "static yellow", (255, 255, 0)),
    (252, "static blue = owner colour of nation 1", (0, 0, 255)),
    (253, "static magenta", (255, 0, 255)),
    (254, "static cyan", (0, 255, 255)),
    (255, "static white (mask inside, mesh key; 0 in composed pictures)", (255, 255, 255)),
]

SINGLES = [
    (10, "shadow", (32, 32, 32)),
    (15, "white", (255, 255, 255)),
    (99, "rank progress fill", (236, 188, 44)),
    (204, "window background", (212, 208, 200)),
    (207, "hex mask fill", (176, 200, 232)),
    (224, "outline near-black", (22, 22, 26)),
    (241, "warning", (232, 44, 24)),
]

# Grey ramp for the interface chrome and text shadows (index 16 is
# GetPaletteColor 8).
GREY = [(11, (48, 48, 48)), (12, (64, 64, 64)), (13, (80, 80, 80)),
        (14, (96, 96, 96)), (16, (112, 112, 112)), (17, (144, 144, 144)),
        (18, (176, 176, 176)), (19, (200, 200, 200)), (20, (220, 220, 220)),
        (21, (236, 236, 236)), (22, (246, 246, 246)), (23, (16, 16, 18))]

# Nation sprite shades: light (lit side), mid (body), dark (shadow side).
# The nations differ in lightness as well as hue: Blue darkest, then Red,
# Green, Yellow lightest. Mid shades of Green (31) and Yellow (35) are also
# their owner colours.
NATIONS = {
    1: ("blue", [(24, (112, 156, 255)), (25, (36, 80, 210)), (26, (18, 36, 118))]),
    2: ("red", [(27, (255, 128, 104)), (28, (206, 42, 30)), (29, (112, 16, 14))]),
    3: ("green", [(30, (156, 232, 120)), (31, (56, 176, 56)), (32, (22, 98, 32))]),
    4: ("yellow", [(34, (255, 246, 156)), (35, (240, 208, 36)), (36, (158, 118, 8))]),
}
# Moved shades: the same hues, half grey and darker (computed, see _dull).
MOVED_INDEXES = {1: (39, 40, 41), 2: (45, 46, 47), 3: (51, 52, 53), 4: (59, 60, 61)}

# Fire and explosions, dark to light. Kept in 64-71 (PC_RESERVED in the game
# palette), so nothing matched by RGB lives there.
FIRE = [(64, (72, 16, 8)), (65, (136, 28, 12)), (66, (200, 48, 16)),
        (67, (236, 96, 24)), (68, (248, 148, 40)), (69, (252, 200, 72)),
        (70, (255, 236, 140)), (71, (255, 252, 220))]

RAMPS = [
    # family, first index, colours dark to light
    ("sea", 72, [(14, 36, 92), (22, 52, 124), (30, 70, 150), (42, 90, 174),
                 (72, 124, 200), (140, 180, 224)]),
    ("shallows", 78, [(36, 104, 144), (52, 134, 164), (76, 162, 180),
                      (116, 192, 192), (188, 216, 190)]),
    ("grass", 83, [(54, 92, 30), (70, 116, 38), (88, 140, 50), (108, 160, 62),
                   (136, 182, 80), (172, 206, 108)]),
    ("forest", 89, [(14, 42, 18), (22, 62, 26), (32, 82, 32), (48, 104, 40),
                    (72, 130, 52), (106, 156, 68)]),
    ("beach", 95, [(166, 138, 86), (204, 180, 124), (230, 212, 156),
                   (246, 244, 228)]),
    ("hills", 100, [(82, 78, 34), (110, 102, 46), (138, 126, 58), (162, 150, 78),
                    (186, 174, 102), (212, 200, 136)]),
    ("mountains", 106, [(60, 48, 40), (86, 72, 60), (112, 96, 80), (140, 122, 102),
                        (168, 150, 128), (196, 182, 162)]),
    ("snow", 112, [(188, 198, 218), (224, 230, 242), (248, 250, 255)]),
    ("sand", 115, [(158, 118, 58), (186, 146, 78), (210, 174, 102),
                   (226, 198, 130), (240, 218, 158), (250, 236, 194)]),
    ("rough", 121, [(74, 58, 42), (98, 78, 56), (124, 102, 74), (148, 126, 94),
                    (172, 152, 118), (198, 180, 148)]),
    ("road", 127, [(58, 54, 50), (86, 82, 76), (118, 112, 102), (154, 146, 130),
                   (194, 186, 166)]),
    ("river", 132, [(22, 60, 124), (38, 92, 164), (62, 126, 198), (102, 162, 222),
                    (158, 202, 238)]),
    ("city", 137, [(62, 64, 70), (90, 94, 102), (122, 126, 134), (154, 158, 164),
                   (186, 188, 192), (218, 220, 222)]),
    ("roof", 143, [(94, 38, 30), (134, 58, 42), (166, 82, 58), (194, 114, 82),
                   (218, 158, 118)]),
    ("khaki", 148, [(70, 70, 38), (94, 94, 54), (122, 118, 70), (150, 146, 94),
                    (178, 174, 122), (206, 202, 158)]),
    ("sky", 154, [(62, 102, 166), (94, 134, 198), (126, 166, 222), (162, 194, 236),
                  (198, 218, 244), (226, 236, 250)]),
    ("steel", 160, [(46, 54, 62), (70, 78, 90), (98, 108, 120), (130, 140, 152),
                    (166, 174, 184), (202, 208, 216)]),
    ("skin", 166, [(118, 78, 54), (166, 118, 86), (206, 158, 122), (234, 198, 166)]),
    ("parchment", 170, [(176, 160, 124), (204, 190, 156), (228, 218, 190),
                        (244, 238, 220)]),
]

# The indexes left over after the fixed roles and the ramps get a regular
# colour cube (red, green, blue each from the levels below), for later
# pictures that need colours no ramp has. Pure black is skipped.
CUBE_LEVELS = (0, 64, 128, 192, 255)


def _dull(rgb, amount=0.55, darken=0.80):
    """The moved shade: mixed toward its own grey, then darkened."""
    r, g, b = rgb
    grey = 0.30 * r + 0.59 * g + 0.11 * b
    return tuple(int(round((c + (grey - c) * amount) * darken)) for c in (r, g, b))


class Palette:
    def __init__(self):
        self.rgb = [None] * 256
        self.name = [None] * 256
        self.ramps = {}

        def put(i, name, rgb):
            if self.rgb[i] is not None:
                raise ValueError("palette index %d given twice (%s, %s)" % (i, self.name[i], name))
            self.rgb[i] = tuple(rgb)
            self.name[i] = name

        for i, name, rgb in STATIC + SINGLES:
            put(i, name, rgb)
        for k, (i, rgb) in enumerate(GREY):
            put(i, "grey.%d" % k, rgb)
        self.ramps["grey"] = [i for i, _ in GREY[:-1]]
        for n, (label, shades) in NATIONS.items():
            for (i, rgb), part in zip(shades, ("light", "mid", "dark")):
                put(i, "nation %d %s %s" % (n, label, part), rgb)
            for i, (_, rgb), part in zip(MOVED_INDEXES[n], shades, ("light", "mid", "dark")):
                put(i, "nation %d %s moved %s" % (n, label, part), _dull(rgb))
        for k, (i, rgb) in enumerate(FIRE):
            put(i, "fire.%d" % k, rgb)
        self.ramps["fire"] = [i for i, _ in FIRE]
        for family, first, colours in RAMPS:
            idx = []
            for k, rgb in enumerate(colours):
                put(first + k, "%s.%d" % (family, k), rgb)
                idx.append(first + k)
            self.ramps[family] = idx
        cube = [(r, g, b) for r in CUBE_LEVELS for g in CUBE_LEVELS for b in CUBE_LEVELS
                if (r, g, b) != (0, 0, 0)]
        used = set(self.rgb[i] for i in range(256) if self.rgb[i] is not None)
        cube = [c for c in cube if c not in used]
        for i in range(256):
            if self.rgb[i] is None:
                put(i, "cube", cube.pop(0))

        # Named roles.
        self.KEY = 0
        self.WHITE = 15
        self.SHADOW = 10
        self.OUTLINE = 224
        self.GETCOLOR8 = 16
        self.RANK_FILL = 99
        self.WINDOW_BG = 204
        self.HEX_MASK_FILL = 207
        self.WARNING = 241
        self.REVEAL_KEY = 250
        self.MASK_IN = 255
        self.OWNER = {0: 0, 1: 252, 2: 249, 3: 31, 4: 35, 5: 248}
        for fam, idx in self.ramps.items():
            setattr(self, fam, idx)

    def nation_shades(self, nation, moved=False):
        """(light, mid, dark) indexes of a nation 1-4."""
        if moved:
            return MOVED_INDEXES[nation]
        return tuple(i for i, _ in NATIONS[nation][1])

    def sprite_table(self, nation, moved=False):
        """Nibble 0-4 -> palette index, as the game's SpriteColorTable."""
        return (0,) + tuple(self.nation_shades(nation, moved)) + (self.OUTLINE,)

    def rgb_list(self):
        return list(self.rgb)

    def table_text(self):
        lines = ["# Korvan II master palette: index, red, green, blue, role",
                 "# Generated by tools/art/make_art.py from tools/art/palette.py.",
                 "# White index: %d   shadow index: %d   outline index: %d" % (
                     self.WHITE, self.SHADOW, self.OUTLINE)]
        for i in range(256):
            r, g, b = self.rgb[i]
            lines.append("%3d %3d %3d %3d  %s" % (i, r, g, b, self.name[i]))
        return "\n".join(lines) + "\n"


PAL = Palette()
MASTER = PAL.rgb_list()


def nearest_grey(rgb):
    """Index of the grey ramp entry (or white) nearest in lightness."""
    lum = 0.30 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]
    cands = PAL.grey + [PAL.WHITE, PAL.SHADOW]
    return min(cands, key=lambda i: (abs(PAL.rgb[i][0] - lum), i))


if __name__ == "__main__":
    print(PAL.table_text(), end="")

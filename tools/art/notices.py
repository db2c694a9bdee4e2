"""Pictures of the battle dialogs, the notices, the party dialogs and the
thinking window:

  BATTEN / BATTEN1   16 x 16 loss marks of the battle prediction and result
                     dialogs (keyed over a 16 x 16 party icon)
  8793               the occupation notice's strip: 208 x 112 scenes in a
                     3 x 2 grid, cell = capital 3, city 4, air base 0, army
                     base 1, naval base 2 (cell 5 a plain field); own palette
  lavel.bmp          the label cards, 192 x 80: column 0 party labels,
                     column 1 hex or building labels; rows 0-3 nations 1-4
                     (black text), row 4 a victory card not broken (white
                     text), row 5 a broken one (black text); key 0 corners
  8809               the party details card's ruled background, 480 x 310
  8797               value gauge: 16 x 16 cells, row 0 attack, row 1
                     defence, column 0 weak, 1 fair, 2 strong
  8795               the surrender picture, 128 x 112, own palette
  unerk.bmp          the thinking window's radar, 5 frames of 32 x 32,
                     drawn keyed (0 transparent)

Every place a dialog writes a value gets a well or a clear field, and every
printed label stands where its value's text begins (the coordinates below are
the dialogs' drawing places).
"""

import math

import numpy as np

import chrome
from canvas import Canvas, dilate
from palette import PAL

INK = chrome.INK
KHAKI = PAL.khaki
SKIN = PAL.skin
STEEL = PAL.steel
SKY = PAL.sky
GRASS = PAL.grass
FIRE = PAL.fire
FLAG_RED = 28          # nation 2 mid: the raised banner
FLAG_DARK = 29
GOLD = PAL.RANK_FILL   # (236, 188, 44)


# ---- loss marks -------------------------------------------------------------------

def loss_mark(result):
    """The 16 x 16 loss mark. Prediction: a red cross with a dark rim over the
    icon (an expected loss, the icon still shows between its arms). Result:
    a burst of flame over the icon (a machine lost)."""
    c = Canvas(16, 16)
    if not result:
        c.line([(3, 3), (12, 12)], 4.2, INK)
        c.line([(12, 3), (3, 12)], 4.2, INK)
        c.line([(3, 3), (12, 12)], 2.2, 249)
        c.line([(12, 3), (3, 12)], 2.2, 249)
        return c.array()
    pts = []
    for k in range(16):
        r = 7.6 if k % 2 == 0 else 4.2
        ang = math.pi * 2 * k / 16 - math.pi / 2
        pts.append((7.5 + r * math.cos(ang), 7.5 + r * math.sin(ang)))
    c.poly(pts, INK)
    inner = [(7.5 + (x - 7.5) * 0.78, 7.5 + (y - 7.5) * 0.78) for x, y in pts]
    c.poly(inner, FIRE[2])
    c.ellipse(7.5, 7.8, 3.4, 3.4, FIRE[4])
    c.ellipse(7.5, 8.0, 1.8, 1.8, FIRE[6])
    return c.array()


# ---- figures -----------------------------------------------------------------------

def outlined(canvas, draw):
    """Draw a figure on its own layer and paste it with a dark outline, so it
    reads on any ground."""
    layer = Canvas(canvas.w, canvas.h)
    draw(layer)
    a = layer.array()
    m = a != 0
    ring = dilate(m) & ~m
    out = canvas.a
    out[ring] = INK
    out[m] = a[m]
    canvas.touch()


def soldier(c, x, y, pose, face=1):
    """A soldier standing at (x, y) (feet), about 26 pixels tall. face 1
    looks right, -1 left. Poses: 'pull' (both hands up on a rope), 'salute',
    'cheer' (rifle raised), 'rifle' (rifle at the shoulder), 'flag'
    (carrying a banner is drawn by the caller: both hands forward)."""
    f = face
    # legs
    c.poly([(x - 3, y - 11), (x, y - 11), (x - 1 * f, y), (x - 4, y)], KHAKI[1])
    c.poly([(x, y - 11), (x + 3, y - 11), (x + 4, y), (x + 1, y)], KHAKI[2])
    c.rect(x - 4.5, y - 1.5, 4, 2, INK)
    c.rect(x + 0.5, y - 1.5, 4, 2, INK)
    # torso and belt
    c.poly([(x - 3.5, y - 21), (x + 3.5, y - 21), (x + 3, y - 11), (x - 3, y - 11)], KHAKI[2])
    c.poly([(x - 3.5 * f, y - 21), (x, y - 21), (x, y - 11), (x - 3 * f, y - 11)], KHAKI[3])
    c.rect(x - 3.5, y - 13, 7, 1.5, KHAKI[0])
    # head and helmet
    c.ellipse(x + 0.5 * f, y - 23.5, 2.4, 2.6, SKIN[2])
    c.ellipse(x, y - 25, 3.6, 2.8, KHAKI[1], math.pi, 2 * math.pi)
    c.rect(x - 4, y - 25.2, 8, 1.2, KHAKI[0])
    sx, sy = x + 2.5 * f, y - 20       # the forward shoulder
    bx, by = x - 2.5 * f, y - 20       # the back shoulder
    if pose == "pull":
        c.line([(sx, sy), (x + 4 * f, y - 30)], 2.2, KHAKI[3])
        c.line([(bx, by), (x + 3 * f, y - 26)], 2.2, KHAKI[2])
        c.ellipse(x + 4 * f, y - 30.5, 1.2, 1.2, SKIN[2])
    elif pose == "salute":
        c.line([(sx, sy), (x + 5 * f, y - 22), (x + 2.5 * f, y - 25.5)], 2.0, KHAKI[3])
        c.line([(bx, by), (bx, y - 12)], 2.0, KHAKI[2])
    elif pose == "cheer":
        c.line([(x + 1 * f, y - 38), (x + 3 * f, y - 16)], 1.6, STEEL[0])
        c.line([(sx, sy), (x + 3 * f, y - 30)], 2.2, KHAKI[3])
        c.line([(bx, by), (x - 6 * f, y - 29)], 2.2, KHAKI[2])
        c.ellipse(x - 6 * f, y - 29.5, 1.2, 1.2, SKIN[2])
    else:                                # rifle at the shoulder
        c.line([(x + 3 * f, y - 33), (x + 3 * f, y - 12)], 1.6, STEEL[0])
        c.line([(sx, sy), (x + 3 * f, y - 15)], 2.2, KHAKI[3])
        c.line([(bx, by), (bx, y - 12)], 2.0, KHAKI[2])


def banner(c, x, top, length=24, height=14, phase=0.0, colour=FLAG_RED, shade=FLAG_DARK, star=True):
    """A waving banner hung from a pole at x, its top edge at `top`."""
    pts_top, pts_bottom = [], []
    for i in range(length + 1):
        wave = 1.6 * math.sin(i / length * 2 * math.pi + phase)
        pts_top.append((x + i, top + wave + i * 0.08))
        pts_bottom.append((x + i, top + height + wave - i * 0.05))
    c.poly(pts_top + pts_bottom[::-1], INK)
    inner_t = [(px, py + 1) for px, py in pts_top[:-1]]
    inner_b = [(px, py - 1) for px, py in pts_bottom[:-1]]
    c.poly(inner_t + inner_b[::-1], colour)
    # the troughs of the wave in the dark shade
    for i in range(length // 2 - 3, length // 2 + 2):
        c.line([(x + i, top + 2), (x + i, top + height - 2)], 1, shade)
    if star:
        cx, cy = x + length * 0.32, top + height / 2 + 0.5
        c.ellipse(cx, cy, 3.6, 3.6, GOLD)
        c.ellipse(cx, cy, 1.8, 1.8, colour)
        for i in range(length - 5, length - 2):
            c.line([(x + i, top + 2 + 1.6 * math.sin(i / length * 2 * math.pi + phase)),
                    (x + i, top + height - 2 + 1.6 * math.sin(i / length * 2 * math.pi + phase))],
                   1, GOLD)


def pole(c, x, bottom, top):
    c.rect(x - 1, top, 2, bottom - top, STEEL[4])
    c.rect(x, top, 1, bottom - top, STEEL[2])
    c.ellipse(x, top - 1, 1.6, 1.6, GOLD)


def sky(c, w, horizon, clouds=()):
    """Sky in flat bands from the ramp's dark top to its light horizon."""
    bands = (SKY[2], SKY[3], SKY[4], SKY[5])
    n = len(bands)
    for i, idx in enumerate(bands):
        y0 = round(horizon * (i / n) ** 0.8)
        y1 = round(horizon * ((i + 1) / n) ** 0.8)
        c.rect(0, y0, w, y1 - y0, idx)
    for cx, cy, s in clouds:
        for dx, dy, r in ((-6, 1, 4), (0, -1, 5.5), (7, 1, 4.2), (2, 2, 4)):
            c.ellipse(cx + dx * s, cy + dy * s, r * s, r * s * 0.7, SKY[5])
        c.rect(cx - 10 * s, cy + 1.5 * s, 21 * s, 2.5 * s, 22)


def ground(c, w, h, horizon, ramp=GRASS):
    bands = (ramp[4], ramp[3], ramp[2])
    rows = h - horizon
    for i, idx in enumerate(bands):
        y0 = horizon + rows * i // len(bands)
        c.rect(0, y0, w, h - y0, idx)


def frame(a):
    """A 1-pixel dark frame and a light inner edge round a scene."""
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = INK
    return a


# ---- occupation scenes (8793) -----------------------------------------------------------

W_SCENE, H_SCENE = 208, 112
HORIZON = 66


def flag_party(c, x, y, banner_top, phase=0.0):
    """The flag raising: a pole at x rising from the ground at y, the banner
    near its top, one soldier hauling the rope, one saluting, one cheering."""
    pole(c, x, y, banner_top - 8)
    c.line([(x + 1.5, banner_top + 14), (x + 1.5, y - 30)], 1, INK)
    banner(c, x + 1, banner_top, phase=phase)

    def figures(layer):
        soldier(layer, x + 6, y, "pull", face=-1)
        soldier(layer, x - 16, y, "salute", face=1)
        soldier(layer, x + 26, y, "cheer", face=-1)
    outlined(c, figures)


def scene_air_base():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, HORIZON, ((40, 14, 1.0), (150, 22, 0.8)))
    ground(c, W_SCENE, H_SCENE, HORIZON)
    # runway in perspective with centre-line dashes
    c.poly([(0, 78), (208, 72), (208, 88), (0, 98)], PAL.road[1])
    c.poly([(0, 78), (208, 72), (208, 73), (0, 79.5)], PAL.road[3])
    for i in range(9):
        x = 6 + 24 * i
        c.poly([(x, 87.5 - x * 0.047), (x + 12, 87.0 - (x + 12) * 0.047),
                (x + 12, 88.5 - (x + 12) * 0.047), (x, 89 - x * 0.047)], PAL.road[4])
    # hangar with an arched roof and open door
    c.rect(116, 44, 62, 24, STEEL[3])
    c.ellipse(147, 45, 31, 14, STEEL[2], math.pi, 2 * math.pi)
    c.ellipse(147, 45, 29, 12, STEEL[3], math.pi, 2 * math.pi)
    for k in range(-24, 28, 8):
        c.line([(147 + k, 45), (147 + k * 1.05, 45 - math.sqrt(max(0, 144 - (k * 12 / 29) ** 2)))], 1,
               STEEL[2])
    c.rect(126, 50, 42, 18, STEEL[0])
    c.rect(116, 66, 62, 2, STEEL[1])
    # control tower
    c.rect(186, 34, 8, 34, PAL.city[4])
    c.rect(187, 34, 2, 34, PAL.city[5])
    c.poly([(182, 26), (198, 26), (196, 34), (184, 34)], PAL.city[2])
    c.rect(184, 28, 12, 3, 9)
    c.rect(189, 20, 2, 6, STEEL[1])
    # a parked jet on the apron
    jet = [(120, 84), (134, 81), (140, 74), (144, 74), (142, 81), (160, 80), (166, 76), (169, 76),
           (168, 81), (170, 83), (160, 85), (142, 85), (146, 92), (141, 92), (134, 86), (122, 86)]
    c.poly([(px, py) for px, py in jet], STEEL[3])
    c.line([(122, 85.5), (168, 83)], 1, STEEL[1])
    c.ellipse(128, 82.5, 3, 1.3, 9)
    flag_party(c, 60, 100, 40)
    return frame(c.array())


def scene_army_base():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, HORIZON, ((30, 18, 0.9), (176, 12, 1.0)))
    ground(c, W_SCENE, H_SCENE, HORIZON, ramp=(0, 0, PAL.khaki[3], PAL.grass[3], PAL.grass[4]))
    # barracks: long huts with dark roofs
    for bx, by, bw in ((112, 50, 58), (6, 54, 40)):
        c.rect(bx, by, bw, 16, PAL.khaki[4])
        c.poly([(bx - 3, by + 1), (bx + 6, by - 8), (bx + bw - 6, by - 8), (bx + bw + 3, by + 1)],
               PAL.khaki[1])
        c.rect(bx - 3, by, bw + 6, 2, PAL.khaki[0])
        for k in range(bx + 6, bx + bw - 6, 10):
            c.rect(k, by + 5, 5, 5, SKY[1])
    # tents
    for tx in (178, 196):
        c.poly([(tx - 10, 70), (tx, 56), (tx + 10, 70)], KHAKI[2])
        c.poly([(tx, 56), (tx + 10, 70), (tx + 3, 70)], KHAKI[1])
        c.poly([(tx - 2, 70), (tx, 63), (tx + 2, 70)], KHAKI[0])
    # a tank by the huts
    c.poly([(120, 82), (158, 82), (162, 88), (116, 88)], INK)
    c.poly([(122, 74), (154, 74), (158, 82), (118, 82)], KHAKI[2])
    c.poly([(128, 68), (146, 68), (150, 74), (126, 74)], KHAKI[3])
    c.rect(146, 70, 22, 2, KHAKI[1])
    for k in range(5):
        c.ellipse(122 + 9 * k, 85, 2.5, 2.5, STEEL[2])
    # the fence: posts and wire across the front
    c.line([(0, 96), (208, 92)], 1, STEEL[2])
    c.line([(0, 102), (208, 98)], 1, STEEL[2])
    for k in range(0, 209, 16):
        c.rect(k, 91 - k * 0.02, 2, 16, PAL.road[0])
    flag_party(c, 60, 100, 38, phase=1.0)
    return frame(c.array())


def scene_naval_base():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, HORIZON, ((60, 12, 0.8), (170, 24, 0.9)))
    # the sea fills the right, the quay the left and front
    for i, idx in enumerate((PAL.sea[3], PAL.sea[2], PAL.sea[1])):
        c.rect(0, HORIZON + 8 * i, W_SCENE, H_SCENE, idx)
    for wx, wy in ((112, 76), (150, 84), (186, 72), (130, 94), (176, 100), (100, 104)):
        c.line([(wx, wy), (wx + 8, wy)], 1, PAL.sea[5])
    # a destroyer moored at the pier
    hull = [(96, 78), (204, 78), (198, 88), (104, 88)]
    c.poly(hull, STEEL[2])
    c.poly([(96, 78), (204, 78), (203, 80), (97, 80)], STEEL[4])
    c.rect(130, 68, 30, 10, STEEL[3])
    c.rect(138, 60, 14, 8, STEEL[3])
    c.rect(143, 50, 3, 10, STEEL[1])
    c.line([(144, 52), (152, 50)], 1, STEEL[1])
    c.rect(168, 72, 10, 6, STEEL[3])
    c.line([(178, 74), (190, 73)], 1.6, STEEL[1])
    c.rect(112, 73, 8, 5, STEEL[3])
    c.line([(104, 75), (112, 75)], 1.6, STEEL[1])
    c.rect(138, 63, 14, 2, 9)
    # a crane on the quay
    c.line([(20, 98), (20, 36)], 2.4, PAL.fire[3])
    c.line([(20, 38), (70, 30)], 2, PAL.fire[3])
    c.line([(20, 36), (12, 40)], 2, PAL.fire[3])
    c.line([(60, 32), (60, 56)], 1, INK)
    c.rect(6, 38, 8, 6, PAL.road[1])
    # the quay: concrete with a kerb and bollards
    c.poly([(0, 90), (92, 86), (92, 112), (0, 112)], PAL.city[3])
    c.poly([(0, 90), (92, 86), (92, 88), (0, 92)], PAL.city[5])
    c.rect(90, 86, 3, 26, PAL.city[1])
    for bx in (34, 76):
        c.rect(bx, 86, 4, 4, INK)
    c.line([(78, 87), (104, 82)], 1, INK)
    flag_party(c, 44, 108, 46, phase=2.0)
    return frame(c.array())


def scene_capital():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, HORIZON, ((24, 20, 0.8), (186, 16, 0.8)))
    ground(c, W_SCENE, H_SCENE, HORIZON)
    # plaza
    c.poly([(0, 80), (208, 80), (208, 112), (0, 112)], PAL.road[3])
    for k in range(0, 208, 16):
        c.line([(k, 80), (k - 20, 112)], 1, PAL.road[2])
    # the capitol: wings, portico of columns, drum and dome
    stone, shade, dark = PAL.parchment[2], PAL.parchment[1], PAL.parchment[0]
    c.rect(86, 50, 118, 28, stone)
    for k in range(92, 204, 9):
        c.rect(k, 55, 4, 8, dark)
        c.rect(k, 67, 4, 7, dark)
    c.rect(86, 48, 118, 3, shade)
    c.rect(118, 34, 54, 6, stone)
    c.poly([(114, 36), (145, 24), (176, 36)], shade)
    c.poly([(120, 35), (145, 26.5), (170, 35)], stone)
    c.rect(118, 40, 54, 38, shade)
    for k in range(122, 170, 7):
        c.rect(k, 41, 4, 35, PAL.parchment[3])
    c.rect(114, 76, 62, 2, dark)
    c.rect(110, 78, 70, 2, shade)
    c.rect(106, 80, 78, 2, dark)
    c.rect(131, 12, 28, 14, stone)
    for k in range(133, 158, 5):
        c.rect(k, 14, 2, 10, dark)
    c.ellipse(145, 12, 14, 11, shade, math.pi, 2 * math.pi)
    c.ellipse(143, 11, 10, 9, stone, math.pi, 1.6 * math.pi)
    c.rect(144, -2, 2, 4, dark)
    c.ellipse(145, 1, 2, 2, GOLD)
    flag_party(c, 52, 104, 38, phase=0.5)
    return frame(c.array())


def scene_city():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, 90, ((110, 10, 0.9),))
    # skyline: blocks of offices with window grids
    blocks = ((0, 34, 30, PAL.city[2]), (28, 20, 26, PAL.city[3]), (52, 42, 22, PAL.roof[2]),
              (96, 26, 28, PAL.city[1]), (122, 14, 24, PAL.city[3]), (144, 38, 30, PAL.roof[1]),
              (172, 24, 36, PAL.city[2]))
    for x, top, w, idx in blocks:
        c.rect(x, top, w, 90 - top, idx)
        c.rect(x, top, w, 2, PAL.city[4] if idx in PAL.city else PAL.roof[3])
        for wy in range(top + 5, 84, 7):
            for wx in range(x + 3, x + w - 4, 6):
                c.rect(wx, wy, 3, 4, SKY[4] if (wx * 7 + wy * 3) % 5 else 69)
    # street and pavement
    c.rect(0, 86, 208, 4, PAL.city[4])
    c.rect(0, 90, 208, 22, PAL.road[1])
    for k in range(4, 208, 22):
        c.rect(k, 100, 12, 2, PAL.road[4])
    # a jeep in the street
    c.poly([(132, 96), (170, 96), (172, 104), (130, 104)], KHAKI[2])
    c.poly([(140, 88), (160, 88), (164, 96), (138, 96)], KHAKI[3])
    c.rect(142, 89, 8, 5, SKY[3])
    c.ellipse(140, 104, 4, 4, INK)
    c.ellipse(162, 104, 4, 4, INK)
    c.ellipse(140, 104, 1.6, 1.6, STEEL[3])
    c.ellipse(162, 104, 1.6, 1.6, STEEL[3])
    flag_party(c, 66, 104, 40, phase=1.5)
    return frame(c.array())


def scene_field():
    c = Canvas(W_SCENE, H_SCENE)
    sky(c, W_SCENE, HORIZON, ((50, 16, 1.0), (160, 20, 0.9)))
    ground(c, W_SCENE, H_SCENE, HORIZON)
    for hx, hw in ((150, 70), (40, 50)):
        c.ellipse(hx, HORIZON + 2, hw, 12, PAL.grass[2], math.pi, 2 * math.pi)
    flag_party(c, 104, 100, 40)
    return frame(c.array())


def occupation_strip():
    """Bitmap 8793: cells at (column i % 3, row i // 3)."""
    scenes = [scene_air_base, scene_army_base, scene_naval_base, scene_capital, scene_city, scene_field]
    a = np.zeros((2 * H_SCENE, 3 * W_SCENE), dtype=np.uint8)
    for i, make in enumerate(scenes):
        x, y = W_SCENE * (i % 3), H_SCENE * (i // 3)
        a[y:y + H_SCENE, x:x + W_SCENE] = make()
    return a


# ---- surrender picture (8795) ---------------------------------------------------------------

def surrender():
    """Bitmap 8795, 128 x 112: a white flag raised over a broken wall under a
    smoky sky, a helmet on an upturned rifle beside it."""
    w, h = 128, 112
    c = Canvas(w, h)
    for i, idx in enumerate((PAL.grey[6], PAL.grey[7], PAL.grey[8], SKY[4])):
        c.rect(0, 18 * i, w, 18, idx)
    for cx, cy, r in ((96, 30, 16), (112, 20, 12), (80, 40, 11), (104, 44, 10)):
        c.ellipse(cx, cy, r, r * 0.8, PAL.grey[4])
        c.ellipse(cx - 2, cy - 2, r * 0.7, r * 0.55, PAL.grey[5])
    for k, (sx, sy, r) in enumerate(((104, 56, 6), (100, 48, 7), (96, 40, 8))):
        c.ellipse(sx, sy, r, r * 0.8, PAL.grey[3 + k % 2])
    c.ellipse(104, 66, 10, 8, FIRE[2])
    c.ellipse(104, 67, 6, 5, FIRE[4])
    c.ellipse(104, 68, 3, 3, FIRE[6])
    c.rect(0, 72, w, 40, PAL.rough[2])
    c.rect(0, 90, w, 22, PAL.rough[1])
    # ruined wall: bricks with a broken top edge
    wall = [(0, 60), (14, 56), (22, 62), (34, 54), (44, 64), (58, 66), (70, 58), (84, 68),
            (128, 68), (128, 92), (0, 92)]
    c.poly(wall, PAL.roof[1])
    arr = c.a
    for by in range(54, 92, 5):
        arr[by, :] = np.where(arr[by, :] == PAL.roof[1], PAL.roof[0], arr[by, :])
        off = 0 if (by // 5) % 2 else 5
        for bx in range(off, w, 10):
            if arr[min(by + 2, h - 1), bx] == PAL.roof[1]:
                arr[by:by + 5, bx] = np.where(arr[by:by + 5, bx] == PAL.roof[1], PAL.roof[0],
                                              arr[by:by + 5, bx])
    c.touch()
    for rx, ry, rw in ((8, 94, 10), (60, 96, 14), (96, 92, 8), (110, 100, 12)):
        c.poly([(rx, ry + 6), (rx + 3, ry), (rx + rw, ry + 2), (rx + rw, ry + 6)], PAL.rough[4])
    # the white flag on its pole
    pole(c, 40, 100, 10)
    pts_t, pts_b = [], []
    for i in range(37):
        wave = 2.2 * math.sin(i / 36 * 2 * math.pi + 0.6)
        pts_t.append((41 + i, 11 + wave + i * 0.12))
        pts_b.append((41 + i, 35 + wave - i * 0.04))
    c.poly(pts_t + pts_b[::-1], INK)
    c.poly([(x, y + 1) for x, y in pts_t[:-1]] + [(x, y - 1) for x, y in pts_b[:-1]][::-1], 22)
    for i in (14, 15, 16, 17):
        c.line([(41 + i, 15), (41 + i, 31)], 1, PAL.grey[8])
    c.rect(41, 12, 1, 22, PAL.grey[8])

    # helmet on an upturned rifle
    def helmet(layer):
        layer.line([(88, 100), (88, 70)], 1.8, PAL.roof[0])
        layer.rect(86, 96, 5, 6, STEEL[1])
        layer.ellipse(88, 71, 7, 5.5, KHAKI[1], math.pi, 2 * math.pi)
        layer.rect(80, 70.5, 16, 2, KHAKI[0])
        layer.ellipse(86, 68, 2.5, 1.5, KHAKI[3])
    outlined(c, helmet)
    c.rect(0, 0, w, 1, INK)
    return frame(c.array())


# ---- label cards ("lavel.bmp") ----------------------------------------------------------------

CARD_W, CARD_H = 192, 80
# (border, body, emblem) per card row: nations 1-4, victory not broken, broken.
CARD_ROWS = (
    (25, SKY[5], 24),
    (28, PAL.skin[3], 27),
    (31, 8, 30),
    (35, PAL.sand[5], 36),
    (GOLD, 29, GOLD),
    (PAL.grey[5], PAL.grey[8], PAL.grey[6]),
)


def card_shape():
    c = Canvas(CARD_W, CARD_H)
    r = 6
    c.rect(r, 0, CARD_W - 2 * r, CARD_H, 1)
    c.rect(0, r, CARD_W, CARD_H - 2 * r, 1)
    for cx, cy in ((r, r), (CARD_W - r - 1, r), (r, CARD_H - r - 1), (CARD_W - r - 1, CARD_H - r - 1)):
        c.ellipse(cx + 0.5, cy + 0.5, r, r, 1)
    return c.array() != 0


def chevrons(c, x, y, idx, dark):
    for k in range(3):
        yy = y + 7 * k
        c.poly([(x, yy + 6), (x + 11, yy), (x + 22, yy + 6), (x + 22, yy + 10), (x + 11, yy + 4),
                (x, yy + 10)], INK)
        c.poly([(x + 1.5, yy + 6.5), (x + 11, yy + 1.5), (x + 20.5, yy + 6.5), (x + 20.5, yy + 8),
                (x + 11, yy + 3), (x + 1.5, yy + 8)], idx)
    c.line([(x + 11, y + 1), (x + 11, y + 2)], 1, dark)


def small_flag(c, x, y, idx):
    c.rect(x, y, 2, 26, STEEL[1])
    c.poly([(x + 2, y + 1), (x + 20, y + 3), (x + 17, y + 8), (x + 20, y + 13), (x + 2, y + 12)], INK)
    c.poly([(x + 3, y + 2), (x + 17.5, y + 3.8), (x + 15, y + 8), (x + 17.5, y + 12), (x + 3, y + 11)], idx)


def star(c, cx, cy, r, idx, rim=INK):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.42
        ang = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
    c.poly(pts, rim)
    c.poly([(cx + (px - cx) * 0.8, cy + (py - cy) * 0.8) for px, py in pts], idx)


def label_card(column, row):
    """One 192 x 80 card. Texts the program draws (relative to the card):
    icon (8, 6) 32 x 32; name (48, 8) and weapon name (48, 24), 12 px; a
    party's slot "%2d" (28, 43), rank letter (68, 43) and progress boxes
    (84 + 8i, 42); a hex's vision (76, 24), income "%5d" (128, 24) and
    "Ｘ：..，Ｙ：.." (48, 40); the comment (8, 60), 14 px, up to 20 bytes."""
    border, body, emblem = CARD_ROWS[row]
    shape = card_shape()
    outside = np.pad(~shape, 1, constant_values=True)
    near = [outside]
    for _ in range(3):
        near.append(dilate(near[-1], diagonal=True))
    rim = near[1][1:-1, 1:-1] & shape
    inner = shape & ~near[3][1:-1, 1:-1]
    a = np.zeros((CARD_H, CARD_W), dtype=np.uint8)
    a[shape] = border
    a[inner] = body
    # rims: dark outside edge, light inner edge at the top left
    a[rim] = INK
    victory = row >= 4
    label_ink = chrome.DARK2 if row != 4 else PAL.sky[5]
    # the icon's frame (labelIn.bmp goes over the icon itself)
    a[5, 7:41] = a[5:39, 7] = chrome.DARK
    a[38, 7:41] = a[5:39, 40] = chrome.LIGHT2 if row != 4 else PAL.roof[2]
    # the comment field
    field = PAL.grey[9] if row != 4 else PAL.roof[0]
    a[57:75, 6:186] = field
    a[57, 6:186] = chrome.DARK if row != 4 else INK
    a[57:75, 6] = chrome.DARK if row != 4 else INK
    a[74, 6:186] = chrome.LIGHT2 if row != 4 else PAL.roof[2]
    a[57:75, 185] = chrome.LIGHT2 if row != 4 else PAL.roof[2]
    if column == 0:
        chrome.put_text(a, "No.", 9, 44, 11, label_ink)
        chrome.put_text(a, "Lv", 52, 44, 11, label_ink)
    else:
        chrome.put_text(a, "視界", 50, 25, 11, label_ink)
        chrome.put_text(a, "収入", 100, 25, 11, label_ink)
    c = Canvas(CARD_W, CARD_H)
    c.a[:] = a
    c.touch()
    if victory:
        star(c, 173, 22, 13, GOLD if row == 4 else PAL.grey[6])
        if row == 5:
            c.line([(162, 6), (170, 16), (166, 24), (176, 32), (172, 42)], 2, 241)
        chrome.put_text(c.a, "勝利", 161, 40, 11, label_ink)
        c.touch()
    elif column == 0:
        chevrons(c, 162, 10, emblem, border)
    else:
        small_flag(c, 164, 8, emblem)
    out = c.array()
    out[~shape] = 0
    return out


def label_sheet():
    a = np.zeros((6 * CARD_H, 2 * CARD_W), dtype=np.uint8)
    for row in range(6):
        for column in range(2):
            a[row * CARD_H:(row + 1) * CARD_H, column * CARD_W:(column + 1) * CARD_W] = label_card(column, row)
    return a


# ---- party details background (8809) and value gauge (8797) --------------------------------

DETAILS_W, DETAILS_H = 480, 310
FORM = chrome.FACE


def _label(a, text, x, y, px=11):
    """A printed label whose em box is centred on a 12-pixel value line at y."""
    chrome.put_text(a, text, x, y + (12 - px + 1) // 2, px, chrome.DARK2)


def _field(a, x0, y0, x1, y1):
    """A white well round a value rectangle (x0, y0)-(x1, y1), 1 pixel out."""
    chrome.well(a, x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4)


def _group(a, x, y, w, h):
    """An etched group frame."""
    for (yy, x0, x1) in ((y, x, x + w), (y + h - 2, x, x + w)):
        a[yy, x0:x1] = chrome.DARK
        a[yy + 1, x0:x1] = chrome.LIGHT
    a[y:y + h, x] = chrome.DARK
    a[y:y + h, x + 1] = chrome.LIGHT
    a[y:y + h, x + w - 2] = chrome.DARK
    a[y:y + h, x + w - 1] = chrome.LIGHT


def party_details():
    """Bitmap 8809, 480 x 310. The dialog writes (12 px): name at (358, 11),
    bold; machines in (358, 27)-(388, 38), morale in (442, 27)-(471, 38);
    experience in (365, 44)-(397, 53), rank in (442, 44)-(471, 53); x, y in
    (386, 60)-(416, 72), (442, 60)-(471, 72); the weapon picture at (30, 22);
    type icon (116, 82) and type name (140, 84); weapon name (258, 84);
    vision (450, 84); movement type in (114, 104)-(198, 116); ammunition in
    (258, 104)-(294, 117); move in (338, 104)-(378, 117); fuel at (426, 104)
    and (444, 104); abilities (116, 124); supply (116, 144); cargo from
    (56, 164) to the rows at y 185 and 206; per attack row y = 249, 268,
    287: gauges at x 110 + 23 and 364 + 23 (y - 1) with values at x + 55,
    range in (210, y)-(284, y + 15), indirect fire in (286, y)-(362, y + 15)."""
    a = np.full((DETAILS_H, DETAILS_W), FORM, dtype=np.uint8)
    chrome.bevel(a, 0, 0, DETAILS_W, DETAILS_H, raised=True, double=False)
    # header: picture well and the party's values
    _group(a, 2, 3, 476, 77)
    chrome.well(a, 28, 20, 264, 58, fill=PAL.grey[6])
    _label(a, "部隊名", 302, 11)
    _field(a, 356, 10, 470, 23)
    _label(a, "機数", 302, 27)
    _field(a, 356, 26, 390, 38)
    _label(a, "士気", 408, 27)
    _field(a, 440, 26, 472, 38)
    _label(a, "経験値", 302, 43)
    _field(a, 363, 43, 399, 54)
    _label(a, "ランク", 404, 43)
    _field(a, 440, 43, 472, 54)
    _label(a, "位置", 302, 60)
    _label(a, "Ｘ", 372, 60)
    _field(a, 384, 59, 418, 72)
    _label(a, "Ｙ", 428, 60)
    _field(a, 440, 59, 472, 72)
    # weapon block
    _group(a, 2, 80, 476, 146)
    _label(a, "兵器タイプ", 14, 84)
    _field(a, 114, 81, 212, 98)
    _label(a, "兵器名", 220, 84)
    _field(a, 256, 83, 372, 97)
    _label(a, "索敵範囲", 400, 84)
    _field(a, 448, 83, 472, 97)
    _label(a, "移動タイプ", 14, 104)
    _field(a, 114, 104, 198, 116)
    _label(a, "弾薬", 230, 104)
    _field(a, 258, 104, 294, 117)
    _label(a, "移動力", 302, 104)
    _field(a, 338, 104, 378, 117)
    _label(a, "燃料", 396, 104)
    _field(a, 424, 104, 472, 117)
    _label(a, "能力", 14, 124)
    _field(a, 114, 123, 472, 137)
    _label(a, "補給能力", 14, 144)
    _field(a, 114, 143, 472, 157)
    _label(a, "搭載", 14, 164)
    _field(a, 54, 163, 472, 222)
    # attack table
    _group(a, 2, 227, 476, 80)
    for text, x0, x1 in (("攻撃力", 110, 208), ("射程", 210, 284), ("間接攻撃", 286, 362),
                         ("防御力", 364, 462)):
        chrome.centred_text(a, text, x0, 231, x1 - x0, 13, 11, chrome.DARK2)
    chrome.groove(a, 10, 470, 245)
    for k, (text, y) in enumerate((("対空中", 249), ("対地上", 268), ("対海上", 287))):
        _label(a, text, 24, y)
        for x0 in (110, 364):
            _field(a, x0 + 21, y - 1, x0 + 80, y + 14)
        _field(a, 212, y, 282, y + 14)
        _field(a, 288, y, 360, y + 14)
    return a


def gauge():
    """Bitmap 8797, 48 x 32: 16 x 16 cells, row 0 attack (rising bars in fire
    colours), row 1 defence (a shield filled to a third, two thirds, full);
    column 0 weak, 1 fair, 2 strong. Each cell is a small sunken tile, so it
    sits on any grey form."""
    a = np.zeros((32, 48), dtype=np.uint8)
    for col in range(3):
        for row in range(2):
            c = Canvas(16, 16, fill=PAL.grey[9])
            cell = c.a
            cell[0, :] = chrome.DARK
            cell[:, 0] = chrome.DARK
            cell[15, :] = chrome.LIGHT
            cell[:, 15] = chrome.LIGHT
            c.touch()
            if row == 0:
                for k in range(3):
                    x = 3 + 4 * k
                    top = 10 - 3 * k
                    c.rect(x, top, 3, 13 - top, INK)
                    c.rect(x + 0.5, top + 1, 2, 12 - top - 1,
                           (FIRE[2], FIRE[3], FIRE[4])[k] if k <= col else PAL.grey[6])
            else:
                shield = [(3, 3), (12, 3), (12, 8), (7.5, 13), (3, 8)]
                c.poly(shield, INK)
                level = (9.5, 7, 3.5)[col]
                inner = Canvas(16, 16)
                inner.poly([(4, 4), (11, 4), (11, 8), (7.5, 11.8), (4, 8)], 1)
                m = inner.a != 0
                ys = np.arange(16)[:, None] >= level
                arr = c.a
                arr[m] = PAL.grey[6]
                arr[m & ys] = 25
                arr[m & ys & (np.arange(16)[None, :] < 6)] = 24
                c.touch()
            a[16 * row:16 * row + 16, 16 * col:16 * col + 16] = c.array()
    return a


# ---- thinking window strip ("unerk.bmp") ------------------------------------------------------

SCOPE_DARK, SCOPE_MID, SCOPE_GLOW, SCOPE_BRIGHT = 38, 2, 55, 196


def radar_frame(f):
    """Frame f of 5: a radar scope whose sweep turns 72 degrees a frame,
    leaving a fading trail; two contacts light up as the beam passes."""
    c = Canvas(32, 32)
    c.ellipse(15.5, 15.5, 15.5, 15.5, STEEL[0])
    c.ellipse(15.5, 15.5, 14.5, 14.5, STEEL[3])
    c.ellipse(15.5, 15.5, 13, 13, SCOPE_DARK)
    a0 = -math.pi / 2 + f * 2 * math.pi / 5
    for k, idx in ((5, SCOPE_DARK), (4, 38), (3, SCOPE_MID), (2, SCOPE_MID), (1, SCOPE_GLOW)):
        pass
    # trail: three wedges behind the beam, darker further back
    for back, idx in ((1.2, SCOPE_MID), (0.6, 56), (0.25, SCOPE_GLOW)):
        c.ellipse(15.5, 15.5, 12.6, 12.6, idx, a0 - back, a0)
    # range rings and cross
    arr = c.a
    yy, xx = np.mgrid[0:32, 0:32]
    d = np.hypot(xx - 15.5, yy - 15.5)
    inside = d < 12.6
    for r in (4.5, 8.5):
        ring = inside & (np.abs(d - r) < 0.5)
        arr[ring] = np.where(arr[ring] == SCOPE_DARK, SCOPE_MID, SCOPE_GLOW)
    cross = inside & ((np.abs(xx - 15.5) < 0.6) | (np.abs(yy - 15.5) < 0.6))
    arr[cross] = np.where(arr[cross] == SCOPE_DARK, SCOPE_MID, SCOPE_GLOW)
    c.touch()
    c.line([(15.5, 15.5), (15.5 + 12.5 * math.cos(a0), 15.5 + 12.5 * math.sin(a0))], 1.4, SCOPE_BRIGHT)
    # contacts: bright just after the beam passes, dim otherwise
    for ang, r in ((0.5, 9.0), (3.4, 6.0)):
        passed = (a0 - (ang - math.pi / 2)) % (2 * math.pi)
        idx = SCOPE_BRIGHT if passed < 2.6 else SCOPE_MID
        c.rect(round(15.5 + r * math.cos(ang - math.pi / 2)) - 1,
               round(15.5 + r * math.sin(ang - math.pi / 2)) - 1, 2, 2, idx)
    c.ellipse(15.5, 15.5, 1.2, 1.2, SCOPE_BRIGHT)
    return c.array()


def think_strip():
    return np.hstack([radar_frame(f) for f in range(5)])


# ---- the pictures' own colour tables ---------------------------------------------------------

def own_palette(pixels):
    """A picture that carries its own colour table: the colours it uses,
    packed from index 1 (0 stays black), the rest black. Returns (pixels
    re-indexed, table)."""
    used = sorted(set(np.unique(pixels).tolist()) - {0})
    if len(used) > 255:
        raise ValueError("more than 255 colours")
    lut = np.zeros(256, dtype=np.uint8)
    table = [(0, 0, 0)] * 256
    for k, i in enumerate(used):
        lut[i] = k + 1
        table[k + 1] = PAL.rgb[i]
    return lut[pixels], table

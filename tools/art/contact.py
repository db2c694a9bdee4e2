"""The contact sheet: every generated picture on one PNG, enlarged, with the
sprites recoloured per nation and a mock map that shows the cells tiling.
For review by eye."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import preview
from assets import recolour
from palette import MASTER, PAL

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
LUT = np.array(MASTER, dtype=np.uint8)
BG = (236, 234, 228)
WIDTH = 2100


def rgb(a, scale=1):
    img = LUT[a]
    if scale > 1:
        img = img.repeat(scale, axis=0).repeat(scale, axis=1)
    return img


def font(size):
    try:
        return ImageFont.truetype(FONT_PATH, size)
    except OSError:
        return ImageFont.load_default()


class Sheet:
    def __init__(self):
        self.blocks = []          # (caption, [(rgb array, note)], gap)

    def add(self, caption, items):
        self.blocks.append((caption, items))

    def render(self):
        f_head, f_note = font(18), font(12)
        rows = []
        for caption, items in self.blocks:
            # lay items left to right, wrapping at WIDTH
            lines, line, x, h = [], [], 10, 0
            for arr, note in items:
                w = arr.shape[1]
                if line and x + w > WIDTH - 10:
                    lines.append((line, h))
                    line, x, h = [], 10, 0
                line.append((x, arr, note))
                x += w + 16
                h = max(h, arr.shape[0] + 18)
            if line:
                lines.append((line, h))
            rows.append((caption, lines))
        total = sum(30 + sum(h for _, h in lines) + 10 for _, lines in rows) + 10
        img = Image.new("RGB", (WIDTH, total), BG)
        d = ImageDraw.Draw(img)
        y = 10
        for caption, lines in rows:
            d.text((10, y), caption, fill=(20, 20, 30), font=f_head)
            y += 30
            for line, h in lines:
                for x, arr, note in line:
                    img.paste(Image.fromarray(arr, "RGB"), (x, y))
                    if note:
                        d.text((x, y + arr.shape[0] + 2), note, fill=(60, 60, 70), font=f_note)
                y += h
            y += 10
            d.line([(10, y - 5), (WIDTH - 10, y - 5)], fill=(180, 178, 170))
        return img


def palette_swatches():
    a = np.zeros((16 * 18, 16 * 18, 3), dtype=np.uint8)
    a[:] = BG
    for i in range(256):
        y, x = divmod(i, 16)
        a[y * 18 + 1:y * 18 + 17, x * 18 + 1:x * 18 + 17] = MASTER[i]
    return a


def wrap_cells(sheet, s, row, per_line):
    """Cells of one row of a 64-cell strip, wrapped into lines."""
    cells = [sheet[row * s:(row + 1) * s, m * s:(m + 1) * s] for m in range(64)]
    lines = [np.hstack(cells[i:i + per_line]) for i in range(0, 64, per_line)]
    gap = np.full((2, per_line * s), PAL.WHITE, dtype=np.uint8)
    out = []
    for ln in lines:
        out += [ln, gap]
    return np.vstack(out[:-1])


def on_ground(nibbles, nation, ground, moved=False):
    a = recolour(nibbles, nation, moved)
    out = np.full(a.shape, ground, dtype=np.uint8)
    m = a != 0
    out[m] = a[m]
    return out


def sprite_grid(large, nation, ground, moved=False):
    h, w = large.shape
    out = on_ground(large, nation, ground, moved)
    # thin cell separators so the 32 x 32 cells read
    for x in range(32, w, 32):
        out[:, x - 1] = np.where(out[:, x - 1] == ground, PAL.grass[2], out[:, x - 1])
    return out


def write(path, pics):
    t32, t16 = pics["terares.bmp"], pics["terare16.bmp"]
    b32, b16 = pics["Beach_32.bmp"], pics["Beach_16.bmp"]
    r32, r16 = pics["Road_32.bmp"], pics["Road_16.bmp"]
    large, small = pics["unitl.bmp"], pics["units.bmp"]

    def sprite_at(wtype, nation, s):
        if s == 32:
            k = {0: 1, 1: 27, 2: 46, 3: 49, 4: 51, 5: 58, 6: 66, 7: 92, 8: 101, 9: 107, 10: 125,
                 11: 141, 12: 142, 13: 166, 14: 169, 15: 172, 16: 195, 17: 202, 18: 203}[wtype]
            cell = large[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32]
        else:
            cell = small[:, 16 * wtype:16 * wtype + 16]
        return recolour(cell, nation)

    sh = Sheet()
    sh.add("Master palette (white %d, shadow %d, outline %d, owner colours 252 249 31 35 248)" % (
        PAL.WHITE, PAL.SHADOW, PAL.OUTLINE), [(palette_swatches(), "index = row x 16 + column")])
    m32 = preview.render(32, t32, b32, r32, sprite_at)
    m32f = preview.render(32, t32, b32, r32, sprite_at, framed=True)
    m16 = preview.render(16, t16, b16, r16, sprite_at)
    sh.add("Mock map: the cells tiled as the game draws them (32 px at 2x, HexFrame on, 16 px at 4x)",
           [(rgb(m32, 2), "32 px"), (rgb(m32f, 2), "32 px, HexFrame"), (rgb(m16, 4), "16 px, at 4x"),
            (rgb(m32, 1), "32 px, real size"), (rgb(m16, 1), "16 px, real size")])
    sh.add("terares.bmp (2x): row 0 terrain, neutral and nation-1 buildings; row 1 nations 2-4, "
           "road and river icons; row 2 naval facings A B C per owner; rows 3-5 framed",
           [(rgb(t32, 2), "")])
    sh.add("terare16.bmp (4x)", [(rgb(t16, 4), "")])
    sh.add("Beach_32.bmp / Beach_16.bmp (4x): column = land to the W SW SE E NE NW; row 1 framed",
           [(rgb(b32, 4), "Beach_32"), (rgb(b16, 4), "Beach_16")])
    sh.add("Road_32.bmp (2x), cells by mask W1 SW2 SE4 E8 NE16 NW32, 32 a line",
           [(rgb(wrap_cells(r32, 32, 0, 32), 2), "roads"), (rgb(wrap_cells(r32, 32, 1, 32), 2), "rivers")])
    sh.add("Road_16.bmp (4x)",
           [(rgb(wrap_cells(r16, 16, 0, 32), 4), "roads"), (rgb(wrap_cells(r16, 16, 1, 32), 4), "rivers")])
    marks = pics["8011_marks.bmp"]
    sh.add("Marks and small pictures (4x; 8011 on grey so key 0 and 255 show)", [
        (rgb(np.where(marks == 0, PAL.grey[4], marks).astype(np.uint8), 4), "8011 marker sheet"),
        (rgb(pics["8010_building_overlays.bmp"], 4), "8010 building overlays"),
        (rgb(pics["8020_number_marks.bmp"], 4), "8020 number marks"),
        (rgb(pics["HQTERA.BMP"], 8), "HQTERA.BMP (8x)"),
        (rgb(pics["155_hex_mask.bmp"], 4), "155 hex mask"),
        (rgb(pics["labelIn.bmp"], 4), "labelIn.bmp"),
        (rgb(pics["Zrmark8.bmp"], 4), "Zrmark8.bmp"),
        (rgb(pics["Teramsk8.bmp"], 4), "Teramsk8.bmp"),
    ])
    sh.add("unitl.bmp recoloured for nations 1-4 (Blue, Red, Green, Yellow) and nation 1 moved, 2x, on plain",
           [(rgb(sprite_grid(large, n, PAL.grass[3], moved), 2), label)
            for n, moved, label in ((1, False, "nation 1 Blue"), (2, False, "nation 2 Red"),
                                    (3, False, "nation 3 Green"), (4, False, "nation 4 Yellow"),
                                    (1, True, "nation 1 Blue, moved"))])
    reps = [1, 27, 46, 49, 51, 58, 66, 92, 101, 107, 125, 141, 142, 166, 169, 172, 195, 202, 203]
    items = []
    for ground, name in ((PAL.forest[1], "forest"), (PAL.sand[3], "desert"), (PAL.sea[2], "sea"),
                         (PAL.mountains[2], "mountain"), (PAL.city[4], "city"), (PAL.snow[1], "snow")):
        cells = []
        for i, k in enumerate(reps):
            cell = large[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32]
            cells.append(on_ground(cell, i % 4 + 1, ground))
        items.append((rgb(np.hstack(cells), 2), "one sprite per weapon type on %s, nations in turn" % name))
    sh.add("Sprites on other grounds (2x)", items)
    items = []
    for n in (1, 2, 3, 4):
        for moved in (False, True):
            items.append((rgb(on_ground(small, n, PAL.grass[3], moved), 4),
                          "units.bmp nation %d%s (4x)" % (n, " moved" if moved else "")))
    sh.add("units.bmp: the 19 small sprites by weapon type", items)
    sh.add("unit_s.bmp and unit_rf.bmp (4x): column = weapon type, row = nation 1-5",
           [(rgb(np.where(pics[n] == 0, PAL.WINDOW_BG, pics[n]).astype(np.uint8), 4), n + " on the window colour")
            for n in ("unit_s.bmp", "unit_rf.bmp")])
    logo_block(sh, pics)
    interface_blocks(sh, pics)
    sh.add("Background folder textures (1x), the mesh AMIBMP (8x) and the 16-colour picture "
           "BMP16 (1x, 2x)",
           [(rgb(pics["back130b.bmp"]), "back130b.bmp: sky (piece from the top-left)"),
            (rgb(pics["back001f.bmp"]), "back001f.bmp: plain (piece from the bottom-left)"),
            (rgb(pics["back070f.bmp"]), "back070f.bmp: sea (piece from the centre)"),
            (rgb(np.where(pics["AMIBMP.bmp"] == 0, PAL.grey[2], pics["AMIBMP.bmp"]).astype(np.uint8), 8),
             "AMIBMP (0 in dark grey)"),
            (rgb(pics["BMP16.bmp"]), "BMP16"), (rgb(pics["BMP16.bmp"], 2), "BMP16 2x")])
    bc = building_count_mock(pics)
    sh.add("Owner marks campMark.bmp (1x, 8x) and the set-up preview's building table that shows "
           "them (mock, 1x and 3x)",
           [(rgb(pics["campMark.bmp"]), "1x"), (rgb(pics["campMark.bmp"], 8), "8x: B R G Y N"),
            (rgb(bc), "table 1x"), (rgb(bc, 3), "table 3x")])
    notice_blocks(sh, pics)
    info_window_blocks(sh, pics)
    scene_blocks(sh, pics)
    opening_blocks(sh, pics)
    img = sh.render()
    img.save(path, optimize=False, compress_level=9)


def _find(pics, prefix):
    names = [n for n in pics if n.startswith(prefix)]
    if len(names) != 1:
        raise KeyError(prefix)
    return pics[names[0]]


def _grid(cells, per_line, gap=4, fill=None):
    """Index pictures laid out per_line to a line, gap pixels apart."""
    fill = PAL.WINDOW_BG if fill is None else fill
    lines = [cells[i:i + per_line] for i in range(0, len(cells), per_line)]
    w = max(sum(c.shape[1] for c in ln) + gap * (len(ln) - 1) for ln in lines)
    h = sum(max(c.shape[0] for c in ln) for ln in lines) + gap * (len(lines) - 1)
    out = np.full((h, w), fill, dtype=np.uint8)
    y = 0
    for ln in lines:
        x = 0
        for c in ln:
            out[y:y + c.shape[0], x:x + c.shape[1]] = c
            x += c.shape[1] + gap
        y += max(c.shape[0] for c in ln) + gap
    return out


def tool_window_mock(pics, phase=4, nation=1, turn=12, end_turn=False):
    """The tool window as the program paints it: background, phase cell,
    the buttons at their layout rectangles (3108 in 3107's place, 3110
    disabled to show the family)."""
    import chrome
    a = pics["8100_tool_background.bmp"].copy()
    c = phase if phase <= 2 else phase - 1
    cells = pics["136_phase_cells.bmp"]
    a[4:20, 116:148] = cells[:, (nation - 1) * 160 + 32 * c:(nation - 1) * 160 + 32 * c + 32]
    chrome.put_text(a, "%03d" % turn, 40, 6, 14, chrome.INK)
    layout = [(3100, 4, 24), (3101, 76, 24), (3102, 4, 44), (3103, 76, 44), (3104, 4, 64),
              (3105, 76, 64), (3106, 4, 88), (3108, 76, 88), (3109, 4, 108), (3110, 76, 108),
              (3111, 4, 128), (3112, 76, 128), (3114 if end_turn else 3113, 4, 152)]
    for cid, x, y in layout:
        rid = cid + 5100 + (30 if cid == 3110 else 0) + (15 if cid == 3102 else 0)
        b = _find(pics, "%d_" % rid)
        a[y:y + b.shape[0], x:x + b.shape[1]] = b
    return a


def _paste_tank(a, pics, sprite_at, mark_at, icon_at):
    """Blue's tank (weapon 66) as the panels draw a party: its 32-pixel
    sprite, the machines digit 8 and the 16-pixel party icon, each keyed, at
    the (x, y) places given."""
    large, icons_ = pics["unitl.bmp"], pics["unit_s.bmp"]
    k = 66
    sprite = recolour(large[32 * (k // 16):32 * (k // 16) + 32, 32 * (k % 16):32 * (k % 16) + 32], 1)
    mark = pics["8020_number_marks.bmp"][:, 12 * 7:12 * 8]
    icon = icons_[0:16, 16 * 6:16 * 7]
    for picture, (x, y) in ((sprite, sprite_at), (mark, mark_at), (icon, icon_at)):
        h, w = picture.shape
        sub = a[y:y + h, x:x + w]
        sub[picture != 0] = picture[picture != 0]


def unit_panel_mock(pics):
    """Panel 8002 with sample values where the program draws them (gothic 12)."""
    import chrome
    a = pics["8002_unit_panel.bmp"].copy()
    _paste_tank(a, pics, (4, 4), (24, 20), (4, 38))
    for text, x, y in (("第１戦車中隊", 48, 6), ("Ｍ－１Ａ２", 48, 24), ("C", 52, 42), ("戦車", 4, 58),
                       (" 6", 132, 58), ("82", 28, 74), ("120", 76, 74), ("12", 132, 74)):
        chrome.put_text(a, text, x, y, 12, chrome.INK)
    for i in range(3):
        a[42:54, 68 + 8 * i:76 + 8 * i] = PAL.RANK_FILL
    return a


def label_table_mock(pics):
    """Table 126 with a party's values where the program draws them (gothic
    12): sprite (9, 7) with its machines mark (24, 29), names, party icon
    (8, 42), rank letter (44, 45), progress boxes (65 + 8i, 45), two lines."""
    import chrome
    a = pics["126_label_table_party.bmp"].copy()
    _paste_tank(a, pics, (9, 7), (24, 29), (8, 42))
    for text, x, y in (("第１戦車中隊", 48, 8), ("Ｍ－１Ａ２", 48, 24), ("C", 44, 45),
                       ("首都防衛の主力", 9, 62), ("北の橋を守る", 9, 76)):
        chrome.put_text(a, text, x, y, 12, chrome.INK)
    for i in range(3):
        a[45:57, 65 + 8 * i:72 + 8 * i] = PAL.RANK_FILL
    return a


def building_count_mock(pics):
    """The set-up map preview's building-count table (144 x 144 on white) with
    the owner marks where the program copies them and sample counts."""
    import chrome
    a = np.full((144, 144), PAL.WHITE, dtype=np.uint8)
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = chrome.INK
    for i in range(6):
        a[23 + 20 * i, :] = chrome.INK
        a[23:, 43 + 20 * i] = chrome.INK
    chrome.centred_text(a, "建 物 数", 0, 4, 144, 19, 12, chrome.INK)
    marks = pics["campMark.bmp"]
    w = marks.shape[1] // 5
    for i in range(5):
        a[26:26 + marks.shape[0], 46 + 20 * i:46 + 20 * i + w] = marks[:, w * i:w * i + w]
    counts = ((1, 1, 1, 1, 0), (6, 5, 4, 7, 12), (2, 1, 2, 1, 3), (3, 3, 2, 2, 5), (1, 2, 0, 1, 2))
    for j, label in enumerate(("首　都", "都　市", "空　軍", "陸　軍", "海　軍")):
        chrome.centred_text(a, label, 1, 44 + 20 * j, 42, 19, 12, chrome.INK)
        for i in range(5):
            text = "%d" % counts[j][i]
            chrome.put_text(a, text, 62 + 20 * i - 6 * len(text), 47 + 20 * j, 12, chrome.INK)
    return a


def terrain_panel_mock(pics):
    import chrome
    a = pics["8003_terrain_panel.bmp"].copy()
    cell = pics["terares.bmp"][0:32, 32 * 12:32 * 13]
    sub = a[4:36, 4:36]
    sub[cell != 0] = cell[cell != 0]
    for text, x, y in (("都市", 48, 6), ("2", 72, 24), ("150", 116, 24)):
        chrome.put_text(a, text, x, y, 12, chrome.INK)
    return a


def interface_blocks(sh, pics):
    tool = [[_find(pics, "%d_" % (cid + 5100 + add)) for add in (0, 15, 30)] for cid in range(3100, 3115)]
    short = [b for cid in range(13) for b in tool[cid]]
    grid = _grid(short, 9)
    longs = _grid([b for cid in (13, 14) for b in tool[cid]], 3)
    sh.add("Tool window buttons 8200-8244: normal, pressed, disabled (1x, then 2x)",
           [(rgb(grid), "72 x 20, 1x"), (rgb(longs), "144 x 20, 1x"),
            (rgb(grid, 2), "2x"), (rgb(longs, 2), "2x")])
    hq = _grid([_find(pics, "%d_" % (8245 + k + 3 * st)) for k in range(3) for st in range(3)], 9)
    cmd = pics["8976_command_faces.bmp"]
    sh.add("HQ buttons 8245-8253 (normal, pressed, disabled) and command faces 8976 (1x, 2x, 4x)",
           [(rgb(hq), "HQ 1x"), (rgb(hq, 2), "HQ 2x"), (rgb(cmd), "8976 1x"), (rgb(cmd, 2), "8976 2x"),
            (rgb(cmd, 4), "8976 4x: 戦闘 合流 変形 収納/着陸 搭載/着艦 キャンセル (unused)")])
    m1 = tool_window_mock(pics)
    m2 = tool_window_mock(pics, phase=5, nation=4, turn=107, end_turn=True)
    sh.add("Tool window 8100 with phase cell 136 and buttons as the program lays them out (mock), "
           "panels 8002 and 8003",
           [(rgb(pics["8100_tool_background.bmp"]), "8100"), (rgb(m1), "mock, Blue 行動"),
            (rgb(m2), "mock, Yellow 生産, end of turn"), (rgb(m1, 2), "mock 2x"),
            (rgb(pics["8002_unit_panel.bmp"]), "8002"), (rgb(pics["8002_unit_panel.bmp"], 2), "8002 2x"),
            (rgb(pics["8003_terrain_panel.bmp"]), "8003"), (rgb(pics["8003_terrain_panel.bmp"], 2), "8003 2x")])
    up, tp = unit_panel_mock(pics), terrain_panel_mock(pics)
    sh.add("Panels with sample values where the program draws them (mock, gothic 12)",
           [(rgb(up), "8002 mock"), (rgb(tp), "8003 mock"), (rgb(up, 2), "8002 mock 2x"),
            (rgb(tp, 2), "8003 mock 2x")])
    cells = pics["136_phase_cells.bmp"]
    sh.add("Phase cells 136 (1x, 2x): per nation 収入 補給 補充 行動 生産",
           [(rgb(cells), "1x"), (rgb(cells, 2), "2x")])
    fl = [_find(pics, "%d_" % (8600 + c)) for c in range(11)]
    fl_bg = [np.where(f == 0, PAL.WINDOW_BG, f).astype(np.uint8) for f in fl]
    sh.add("Flags 8600-8610 (1x, 4x): アメリカ ロシア ドイツ イギリス フランス イタリア スウェーデン "
           "イスラエル 中国 日本 none",
           [(rgb(_grid(fl_bg, 11)), "1x"), (rgb(_grid(fl_bg, 11), 4), "4x")])
    ic32, ic16 = [], []
    for name in sorted(n for n in pics if n.endswith(".ico")):
        (p32, _), (p16, _) = pics[name]
        ic32.append(np.where(p32 == 0, PAL.WINDOW_BG, p32).astype(np.uint8))
        ic16.append(np.where(p16 == 0, PAL.WINDOW_BG, p16).astype(np.uint8))
    (cur, cur_t), = pics["115_move.cur"]
    cur_rgb = np.zeros((32, 32, 3), dtype=np.uint8)
    cur_rgb[:] = (96, 140, 70)
    cur_rgb[~cur_t & (cur == 1)] = (255, 255, 255)
    cur_rgb[~cur_t & (cur == 0)] = (0, 0, 0)
    cur_rgb[16, 16] = (255, 0, 0)
    sh.add("Icons 9000-9008 (32 and 16 px, 1x and 4x) and cursor 115 (4x on grass, hotspot in red)",
           [(rgb(_grid(ic32, 9)), "32 px 1x"), (rgb(_grid(ic16, 9)), "16 px 1x"),
            (rgb(_grid(ic32, 9), 4), "32 px 4x"), (rgb(_grid(ic16, 9), 4), "16 px 4x"),
            (cur_rgb.repeat(4, 0).repeat(4, 1), "115 4x")])


# The button faces the logo may sit on: this Wine's, the classic schemes',
# the 16-colour grey.
LOGO_FACES = (((245, 245, 245), "face 245"), ((212, 208, 200), "face 212 208 200"),
              ((192, 192, 192), "face 192"))


def on_face(a, face):
    """An index picture in RGB with its key showing the face colour."""
    out = rgb(a)
    out[a == 0] = face
    return out


def logo_block(sh, pics):
    a = pics["logo_s.bmp"]
    items = [(on_face(a, face), note) for face, note in LOGO_FACES]
    big = on_face(a, LOGO_FACES[0][0]).repeat(2, axis=0).repeat(2, axis=1)
    items.append((big, "2x on face 245"))
    sh.add("logo_s.bmp (program folder): the conditions dialog's title logo, drawn masked on the "
           "dialog's face (1x on three faces, 2x)", items)


def notice_blocks(sh, pics):
    """The battle dialogs' loss marks, the notices' pictures, the party
    details background and gauge, the label cards and the thinking window's
    radar (keyed pictures on the grey they are drawn on)."""
    def keyed(a, ground):
        return np.where(a == 0, ground, a).astype(np.uint8)
    icon = pics["unit_s.bmp"][0:16, 16 * 6:16 * 7]
    marks = []
    for name, ground in (("BATTEN.bmp", PAL.WHITE), ("BATTEN1.bmp", PAL.grey[4])):
        under = keyed(icon, ground)
        m = pics[name]
        marks.append(np.where(m == 0, under, m).astype(np.uint8))
    sh.add("Loss marks BATTEN (prediction, over an icon on white) and BATTEN1 (result, on grey) "
           "at 1x and 6x; gauge 8797 (1x, 6x): row attack / defence, column weak / fair / strong",
           [(rgb(marks[0]), "BATTEN"), (rgb(marks[1]), "BATTEN1"),
            (rgb(np.hstack(marks), 6), "6x"), (rgb(pics["8797_gauge.bmp"]), "8797"),
            (rgb(pics["8797_gauge.bmp"], 6), "8797 6x")])
    strip = pics["8793_occupation.bmp"]
    sh.add("Occupation scenes 8793 (own palette): air base 0, army base 1, naval base 2 / "
           "capital 3, city 4, field 5 (1x, 2x); surrender 8795 (1x, 2x)",
           [(rgb(strip), "8793 1x"), (rgb(strip, 2), "8793 2x"),
            (rgb(pics["8795_surrender.bmp"]), "8795"), (rgb(pics["8795_surrender.bmp"], 2), "8795 2x")])
    cards = keyed(pics["lavel.bmp"], PAL.WHITE)
    sh.add("Label cards lavel.bmp on white (1x, 2x): column party / hex-building; rows Blue Red "
           "Green Yellow, victory, victory broken; party details background 8809 (1x)",
           [(rgb(cards), "lavel.bmp"), (rgb(cards, 2), "2x"),
            (rgb(pics["8809_party_details.bmp"]), "8809")])
    radar = keyed(pics["unerk.bmp"], PAL.grey[9])
    sh.add("unerk.bmp: the thinking window's radar, frames 0-4 on light grey (1x, 4x)",
           [(rgb(radar), "1x"), (rgb(radar, 4), "4x")])


# ---- the battle scene ------------------------------------------------------------------

SCENE_POSITIONS = {
    0: ((172, 64), (92, 64), (132, 112), (52, 112), (212, 112), (132, 16), (52, 16), (212, 16),
        (12, 64), (252, 64)),
    1: ((168, 64), (88, 64), (128, 112), (48, 112), (208, 112), (128, 16), (48, 16), (208, 16),
        (8, 64), (248, 64)),
    2: ((160, 64), (80, 64), (120, 112), (40, 112), (200, 112), (120, 16), (40, 16), (200, 16),
        (0, 64), (240, 64)),
    3: ((140, 88), (188, 88), (140, 128), (92, 128), (188, 128), (115, 48), (164, 48), (235, 128),
        (43, 128), (92, 88)),
    4: ((80, 80),), 5: ((64, 80),), 6: ((40, 80),),
}
SCENE_WIDTHS = (56, 64, 80, 40, 160, 192, 240)


def _keyed_paste(dst, src, x, y):
    h, w = src.shape
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, dst.shape[1]), min(y + h, dst.shape[0])
    if x1 <= x0 or y1 <= y0:
        return
    part = src[y0 - y:y1 - y, x0 - x:x1 - x]
    sub = dst[y0:y1, x0:x1]
    sub[part != 0] = part[part != 0]


def _field(pics, back, photo, kind, count, losses, air, ground_defender, result):
    a = pics[back].copy()
    fig = pics[photo]
    for x, y in SCENE_POSITIONS[kind][:count]:
        _keyed_paste(a, fig, x, y)
    if result:
        w = 48 if air else 40
        strip = pics["8803_scene_explosion_air.bmp" if air else "8804_scene_explosion.bmp"]
        last = strip[:, 6 * w:7 * w]
        for x, y in SCENE_POSITIONS[kind][:losses]:
            _keyed_paste(a, last, x + (SCENE_WIDTHS[kind] - w) // 2, y - (12 if ground_defender else 0))
    return a


def scene_mock(pics, panel, top, bottom, result):
    """The scene's picture as the dialog composes it: the panel background,
    the two battlefields with their figures, and (result) the explosions'
    last frames and the loss marks over the machine icons."""
    a = pics[panel].copy()
    a[8:184, 192:512] = _field(pics, *top[:7], result=result)
    a[192:368, 192:512] = _field(pics, *bottom[:7], result=result)
    icons = pics["unit_rf.bmp"]
    mark = pics["142_scene_loss_mark.bmp"]
    for (side, (ix, iy)), (col, row, count, losses) in zip(
            (("d", (16, 128)), ("a", (16, 348))), ((top[-1][0], top[-1][1], top[3], top[4]),
                                                  (bottom[-1][0], bottom[-1][1], bottom[3], bottom[4]))):
        cell = icons[16 * row:16 * row + 16, 16 * col:16 * col + 16]
        for k in range(count):
            _keyed_paste(a, cell, ix + 16 * k, iy)
            if result and k < losses:
                _keyed_paste(a, mark, ix + 16 * k, iy)
    return a


def scene_blocks(sh, pics):
    """The battle scene: two composed mocks, every battlefield, the
    explosions and loss mark, and a weapon picture of each weapon type."""
    ground = scene_mock(pics, "145_scene_panel_attacker_here.bmp",
                        ("back001f.bmp", "real322r.bmp", 2, 8, 3, False, True, (6, 1)),
                        ("back011b.bmp", "real363f.bmp", 2, 10, 2, False, False, (9, 0)), True)
    sea = scene_mock(pics, "146_scene_panel_attacker_away.bmp",
                     ("back070f.bmp", "real683r.bmp", 5, 1, 1, False, False, (15, 0)),
                     ("back140b.bmp", "real025f.bmp", 0, 6, 2, True, False, (1, 1)), True)
    start = scene_mock(pics, "145_scene_panel_attacker_here.bmp",
                       ("back031f.bmp", "real459r.bmp", 3, 10, 0, False, True, (18, 1)),
                       ("back130b.bmp", "real051f.bmp", 1, 5, 0, True, False, (4, 0)), False)
    sh.add("Battle scene (mock, as the dialog composes it): 145 ground battle after the explosions; "
           "146 aircraft against a ship; 145 start picture, helicopters against infantry in a forest",
           [(rgb(ground), "145: tanks on a road, SP guns on a desert road"),
            (rgb(sea), "146: cruiser at sea, attackers in the high sky"),
            (rgb(start), "145: start picture")])
    from battlefields import files, name
    items = [(rgb(pics[name(k, v, s)]), name(k, v, s)) for k, v, s in files()]
    sh.add("Battlefields realbg/back<kind><variant><side>.bmp (1x): b attacker, f defender; "
           "variant 1 a road (naval base: the quay)", items)
    sky = np.full((48, 336), PAL.sky[3], dtype=np.uint8)
    air = np.where(pics["8803_scene_explosion_air.bmp"] == 0, sky, pics["8803_scene_explosion_air.bmp"])
    grass = np.full((48, 280), PAL.grass[3], dtype=np.uint8)
    gnd = np.where(pics["8804_scene_explosion.bmp"] == 0, grass, pics["8804_scene_explosion.bmp"])
    mark = np.where(pics["142_scene_loss_mark.bmp"] == 0, PAL.WHITE, pics["142_scene_loss_mark.bmp"])
    sh.add("Explosions 8803 (air, on sky) and 8804 (ground and sea, on grass), frames 0-6, the last "
           "stays (1x, 2x); loss mark 142 (1x, 6x)",
           [(rgb(air.astype(np.uint8)), "8803"), (rgb(air.astype(np.uint8), 2), "8803 2x"),
            (rgb(gnd.astype(np.uint8)), "8804"), (rgb(gnd.astype(np.uint8), 2), "8804 2x"),
            (rgb(mark.astype(np.uint8)), "142"), (rgb(mark.astype(np.uint8), 6), "142 6x")])
    samples = (0, 25, 46, 49, 51, 58, 322, 345, 352, 363, 376, 378, 394, 397, 398, 459,
               678, 681, 683, 707, 714)
    items = []
    for n in samples:
        f, r = pics["real%03df.bmp" % n], pics["real%03dr.bmp" % n]
        gap = np.full((f.shape[0], 4), PAL.sky[4], dtype=np.uint8)
        both = np.hstack([np.where(f == 0, PAL.sky[4], f), gap, np.where(r == 0, PAL.sky[4], r)])
        items.append((rgb(both.astype(np.uint8), 2), "real%03d f / r (2x)" % n))
    sh.add("Weapon pictures real/real%03df.bmp and r.bmp: one of each weapon type, facing right "
           "and left (2x on pale sky)", items)


# ---- the opening, the result table and the preview pane -----------------------------------

def result_mock(pics):
    """The result picture's page 0 as the dialog draws it: black, the table
    background at (16, 80), labels in black and values in white (12 px)."""
    import chrome
    a = np.full((400, 640), PAL.OUTLINE, dtype=np.uint8)
    j = pics["jinei.bmp"]
    a[80:80 + j.shape[0], 16:16 + j.shape[1]] = j
    chrome.put_text(a, "マップ名：", 24, 18, 14, PAL.WHITE)
    chrome.put_text(a, "大陸戦線", 136, 18, 14, PAL.WHITE)
    chrome.put_text(a, "終了ターン数：", 24, 40, 14, PAL.WHITE)
    chrome.put_text(a, "42", 136, 40, 14, PAL.WHITE)
    labels = ("国　　　名", "生産タイプ", "参　戦　者", "同　　　盟", "生産した＄", "残　高　＄",
              "失った部隊", "戦　　　果", "敗北した国", "終了ターン")
    values = (("ＢＬＵＥ", "ＲＥＤ", "ＧＲＥＥＮ", "ＹＥＬＬＯＷ"), ("－－",) * 4,
              ("人　間", "コンピュータ", "コンピュータ", "不参加"), None,
              ("12400", "9800", "7710", "－－"), ("3520", "120", "0", "－－"),
              ("4", "17", "12", "－－"), ("勝利", "滅亡", "降伏", "－－"),
              ("－－", "ＢＬＵＥ", "ＢＬＵＥ", "－－"), ("42", " 38", " 29", "－－"))
    marks = pics["campMark.bmp"]
    for r in range(10):
        y = 110 + 21 * r
        chrome.centred_text(a, labels[r], 16, y, 105, 12, 12, PAL.OUTLINE)
        for i in range(4):
            x = 123 + 124 * i
            if values[r] is None:
                allies = ((1,), (0,), (), None)[i]
                if allies is None:
                    chrome.centred_text(a, "－－", x, y, 122, 12, 12, PAL.WHITE)
                elif not allies:
                    chrome.centred_text(a, "なし", x, y, 122, 12, 12, PAL.WHITE)
                else:
                    lx = x + (122 - 16 * len(allies)) // 2
                    for k, n in enumerate(allies):
                        a[y - 2:y + 13, lx + 16 * k:lx + 16 * k + 15] = marks[:, 15 * n:15 * n + 15]
            else:
                chrome.centred_text(a, values[r][i], x, y, 122, 12, 12, PAL.WHITE)
    return a


def opening_blocks(sh, pics):
    frames = pics["wqlogo.avi"]
    from opening import TABLE
    lut = np.array(TABLE, dtype=np.uint8)
    picks = (0, 8, 16, 22, 28, 34, 40, len(frames) - 1)
    sh.add("Opening: wqlogo.avi frames %s (1x, in the opening palette) and openpal.bmp" % (picks,),
           [(lut[frames[k]], "frame %d" % k) for k in picks] +
           [(lut[pics["openpal.bmp"]], "openpal.bmp")])
    buttons = np.hstack([_find(pics, "%d_page_" % (107 + i)) for i in range(5)])
    level = pics["Maplevel.bmp"]
    sh.add("Game result page 0 (mock: jinei.bmp at (16, 80) with the dialog's texts and campMark "
           "letters), jinei.bmp (1x); Maplevel.bmp (1x, 3x: 少尉 ... 元帥); page buttons 107-111 "
           "(1x, 6x)",
           [(rgb(result_mock(pics)), "result page 0"), (rgb(pics["jinei.bmp"]), "jinei.bmp"),
            (rgb(level), "Maplevel"), (rgb(level, 3), "3x"),
            (rgb(buttons), "107-111"), (rgb(buttons, 6), "6x: A B R G Y")])


# ---- the information windows ------------------------------------------------------------

UNIT_LEFTS = (0, 23, 46, 93, 140, 275, 410, 441, 468, 499, 530, 561)
SILVER = 7                      # the light grey stock brush (192, 192, 192)


def unit_list_mock(pics, sort=4):
    """The unit list's header (heads at their lefts, the sort column
    pressed) and bottom bar (count, three buttons; Rename disabled)."""
    import chrome
    a = np.full((24 + 4 + 16, 605), SILVER, dtype=np.uint8)
    for col, x in enumerate(UNIT_LEFTS):
        head = _find(pics, "%d_" % ((8836 if col == sort else 8725) + col))
        a[2:22, x:x + head.shape[1]] = head
    y = 28
    a[y + 2, 2:88] = PAL.OUTLINE
    a[y + 2:y + 14, 2] = PAL.OUTLINE
    a[y + 14, 2:89] = PAL.WHITE
    a[y + 2:y + 15, 88] = PAL.WHITE
    chrome.put_text(a, "部隊数  12/40", 4, y + 3, 12, PAL.OUTLINE)
    for i, base in enumerate((8716, 8722, 8716)):
        b = _find(pics, "%d_" % (base + i))
        x = 605 - (3 - i) * 50 - 10
        a[y:y + 16, x:x + 48] = b
    return a


def status_mock(pics, page):
    """The status table's client area for page 0 (site bars and the share
    bar) or 2 (party classes): the strip column, bands, sample bars, the
    page buttons."""
    import chrome
    a = np.full((264, 260), PAL.WINDOW_BG, dtype=np.uint8)
    strip = pics["8794_status_rows.bmp"]
    colours = (252, 249, PAL.OWNER[3], PAL.OWNER[4])
    if page == 0:
        a[70:204, 43:250] = PAL.WHITE
        a[206:227, 43:250] = PAL.WHITE
        for y0, y1 in ((103, 137), (169, 203)):
            a[y0:y1 + 1, 43:245] = SILVER
        a[70:202, 3:43] = strip[0:132, 0:40]
        rows, y_of, unit = 4, (lambda r, n: 70 + 33 * r + 6 * (n + 1)), 4
        counts = ((3, 9, 5, 12), (2, 4, 6, 3), (1, 2, 1, 4), (10, 7, 14, 8))
        # share bar and legend
        pats = [pics[n] for n in ("amiair.bmp", "amisuf.bmp", "amisea.bmp", "amicity.bmp")]
        words = ("空軍基地", "陸軍基地", "海軍基地", "都市 ")
        totals = (8, 16, 6, 40)
        t_all, x, lx = sum(totals), 0, 0
        for pat, word, t in zip(pats, words, totals):
            w = t * 243 // t_all
            tile = np.tile(pat, (4, 31))
            a[4:34, 3 + x:3 + min(x + w, 243)] = tile[:30, :min(x + w, 243) - x]
            a[38:54, 3 + lx:19 + lx] = np.tile(pat, (2, 2))
            chrome.put_text(a, word, lx + 23, 42, 10, PAL.OUTLINE)
            x += w - 1
            lx += 16 + 6 * len(word.encode("cp932"))
    else:
        a[3:204, 43:250] = PAL.WHITE
        a[205:226, 43:250] = PAL.WHITE
        for y0, y1 in ((36, 70), (102, 136), (168, 203)):
            a[y0:y1 + 1, 43:245] = SILVER
        a[3:201, 3:43] = strip[:, 40:80]
        rows, y_of, unit = 6, (lambda r, n: 3 + 33 * r + 6 * (n + 1)), 5
        counts = ((4, 6, 2, 3), (2, 1, 3, 0), (9, 12, 6, 8), (3, 4, 5, 2), (6, 8, 3, 9), (5, 2, 7, 1))
    for r in range(rows):
        for n in range(4):
            y, x1 = y_of(r, n), 43 + counts[r][n] * unit
            a[y:y + 3, 43:x1] = colours[n]
            a[y + 3, 43:x1] = PAL.OUTLINE
            a[y + 1:y + 4, x1] = PAL.OUTLINE
    for p in range(5):
        b = _find(pics, "%d_" % ((8708 if p == page else 8700) + p))
        a[232:252, 8 + 48 * p:56 + 48 * p] = b
    return a


def weapon_list_mock(pics, current=10):
    widths = (24, 96, 136, 48, 24, 24, 24, 24, 24, 24, 68)
    a = np.full((24, sum(widths) + 4), SILVER, dtype=np.uint8)
    x = 2
    for col, w in enumerate(widths):
        a[2:22, x:x + w] = _find(pics, "%d_" % ((8958 if col == current else 8947) + col))
        x += w
    return a


def weapon_form_mock(pics):
    """The weapon details dialog's client area: the form 8808 in black on
    191 grey, a photo over the sky texture, the values where the dialog
    writes them, the gauges."""
    import chrome
    form = pics["8808_weapon_form.bmp"]
    a = np.where(form == 0, PAL.OUTLINE, SILVER).astype(np.uint8)
    sky = pics["back130b.bmp"]
    a[22:76, 30:270] = sky[:54, :240]
    photo = pics.get("real000f.bmp")
    if photo is not None:
        h, w = photo.shape
        _keyed_paste(a, photo, 30 + (240 - w) // 2, 22 + (54 - h) // 2)
    ink = PAL.OUTLINE
    flag = pics["8600_flag_usa.bmp"]
    a[24:40, 324:340] = np.where(flag == 0, SILVER, flag)
    for text, x, y in (("アメリカ", 396, 26), ("12000", 420, 45), ("戦闘機", 146, 86), ("F-1A", 264, 86),
                       ("3", 450, 86), ("航空", 156, 105), ("2", 293, 105), ("9", 365, 105),
                       ("60", 432, 105), ("渡河が、可能です。", 122, 124),
                       ("収納中の時、補給可能です。", 122, 143), ("空母・輸送機に、搭乗可能です。", 60, 162)):
        chrome.put_text(a, text, x, y, 12, ink)
    icons = pics["unit_s.bmp"]
    a[84:100, 121:137] = np.where(icons[0:16, 0:16] == 0, SILVER, icons[0:16, 0:16])
    gauge = pics["8797_gauge.bmp"]
    for r, (att, rng, mega, dfn) in enumerate(((70, "3", "不可能", 40), (45, "2", "可能", 55),
                                                (10, "-", "不可能", 20))):
        y = 210 + 19 * r
        for x, v, row in ((110, att, 0), (364, dfn, 1)):
            col = 0 if v < 20 else 1 if v < 60 else 2 if v < 100 else 0
            a[y - 1:y + 15, x + 23:x + 39] = gauge[16 * row:16 * row + 16, 16 * col:16 * col + 16]
            chrome.put_text(a, "%2d" % v, x + 55, y + 2, 12, ink)
        chrome.centred_text(a, rng, 210, y, 74, 14, 12, ink)
        chrome.centred_text(a, mega, 286, y, 76, 14, 12, ink)
    return a


def info_window_blocks(sh, pics):
    ul = unit_list_mock(pics)
    sh.add("Unit list: heads 8725-8736 / 8836-8847 and bottom bar buttons 8716-8724 as the window "
           "lays them out (mock: sort column 部隊名, 部隊名 button disabled), 1x and 2x",
           [(rgb(ul), "1x"), (rgb(ul, 2), "2x")])
    st0, st2 = status_mock(pics, 0), status_mock(pics, 2)
    pats = [np.tile(pics[n], (4, 6)) for n in ("amiair.bmp", "amisuf.bmp", "amisea.bmp", "amicity.bmp")]
    sh.add("Status table (mock pages 領土数 and 軍事力 with strip 8794, brushes ami*.bmp, page buttons "
           "8700-8712); 8794 at 2x; the brushes tiled (air, army, naval, city) at 2x",
           [(rgb(st0), "page 0"), (rgb(st2), "page 2"), (rgb(st0, 2), "page 0 2x"),
            (rgb(pics["8794_status_rows.bmp"], 2), "8794 2x"),
            (rgb(_grid(pats, 4, gap=6, fill=PAL.WINDOW_BG), 2), "ami*.bmp 2x")])
    wl = weapon_list_mock(pics)
    arrows = _grid([_find(pics, "%d_" % i) for i in range(8969, 8975)], 3)
    sh.add("Weapon list heads 8947-8968 (mock: 価格 current) and arrows 8969-8974, 1x and 2x",
           [(rgb(wl), "1x"), (rgb(wl, 2), "2x"), (rgb(arrows), "arrows 1x"), (rgb(arrows, 2), "2x")])
    wf = weapon_form_mock(pics)
    sh.add("Weapon details: form 8808 (1 bit, black on 191 grey) with a photo, flag, gauges and "
           "values where the dialog writes (mock), 1x and 2x", [(rgb(wf), "1x"), (rgb(wf, 2), "2x")])
    lt = label_table_mock(pics)
    tables = [pics["126_label_table_party.bmp"], pics["125_label_table_terrain.bmp"], lt]
    sh.add("Label tables 126 (party) and 125 (terrain, building), and 126 with a party's values "
           "where the program draws them (mock, gothic 12); 1x and 2x",
           [(rgb(t), n) for t, n in zip(tables, ("126", "125", "126 mock"))] +
           [(rgb(t, 2), n + " 2x") for t, n in zip(tables, ("126", "125", "126 mock"))])
    (cur, cur_t), = pics["3007_label_drag.cur"]
    cur_rgb = np.zeros((32, 32, 3), dtype=np.uint8)
    cur_rgb[:] = (96, 140, 70)
    cur_rgb[~cur_t & (cur == 1)] = (255, 255, 255)
    cur_rgb[~cur_t & (cur == 0)] = (0, 0, 0)
    cur_rgb[1, 1] = (255, 0, 0)
    faces = pics["8975_page_faces.bmp"]
    sh.add("Market price 8806 (1x, 2x), icon mask 8807 (4x), insignia 8796 (1x, 2x), file dialog "
           "page faces 8975 (1x, 6x: A B R G Y; normal, selected, disabled), label drag cursor 3007 "
           "(4x on grass, hotspot in red)",
           [(rgb(pics["8806_market_price.bmp"]), "8806"), (rgb(pics["8806_market_price.bmp"], 2), "2x"),
            (rgb(pics["8807_icon_mask.bmp"], 4), "8807 4x"), (rgb(pics["8796_insignia.bmp"]), "8796"),
            (rgb(pics["8796_insignia.bmp"], 2), "2x"), (rgb(faces), "8975"), (rgb(faces, 6), "6x"),
            (cur_rgb.repeat(4, 0).repeat(4, 1), "3007 4x")])

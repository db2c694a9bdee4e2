"""The map-graphics sheets, assembled from the cells at the places the game
reads them (the map graphics, the whole-map renderer and the icons)."""

import numpy as np

from buildings import building_cell_any
from hexgeom import frame_mask, hex_mask
from palette import PAL
from roads import FRAME, beach_piece, river_cell, road_cell
from terrain import KINDS as TERRAIN_KINDS, terrain_cell
from hexgeom import DIRS

# Building kinds in the sheet's column order within an owner's group of five
# (GetSiteIconIndex 8 capital, 9 air base, 10 army base, 11 naval base, 12 city).
BUILDING_ORDER = [10, 12, 13, 14, 11]
OWNER_INDEX = PAL.OWNER          # 0 nobody, 1-4 nations, 5 neutral

ROAD_ICON_MASK = 1 | 8           # W and E: a road across the hex
RIVER_ICON_MASK = 2 | 16         # SW and NE: a river across the hex


def framed(cell, s):
    """The HexFrame variant of a cell: its W, NW and NE edges in the frame
    colour (see hexgeom.frame_mask)."""
    out = cell.copy()
    out[frame_mask(s)] = FRAME
    return out


def over(base, top):
    out = base.copy()
    m = top != 0
    out[m] = top[m]
    return out


def terrain_layout(s):
    """{(column, row): cell} of rows 0-2 of the terrain sheet."""
    cells = {}
    for col, (kind, _) in enumerate(TERRAIN_KINDS):
        cells[(col, 0)] = terrain_cell(kind, s)
    groups = [(5, 8, 0), (1, 13, 0), (2, 0, 1), (3, 5, 1), (4, 10, 1)]
    for owner, col0, row in groups:
        for i, kind in enumerate(BUILDING_ORDER):
            cells[(col0 + i, row)] = building_cell_any(kind, OWNER_INDEX[owner], s)
    plain = terrain_cell(1, s)
    road_icon = over(plain, road_cell(ROAD_ICON_MASK, s))
    cells[(15, 1)] = road_icon
    cells[(16, 1)] = road_icon
    cells[(17, 1)] = over(plain, river_cell(RIVER_ICON_MASK, s))
    for g, owner in enumerate((5, 1, 2, 3, 4)):
        for j, facing in enumerate("ABC"):
            cells[(3 * g + j, 2)] = building_cell_any(14, OWNER_INDEX[owner], s, facing)
    return cells


def terrain_sheet(s):
    """"terares.bmp" (s = 32, 576 x 192) / "terare16.bmp" (s = 16, 288 x 96)."""
    a = np.zeros((6 * s, 18 * s), dtype=np.uint8)
    for (col, row), cell in terrain_layout(s).items():
        a[row * s:(row + 1) * s, col * s:(col + 1) * s] = cell
        a[(row + 3) * s:(row + 4) * s, col * s:(col + 1) * s] = framed(cell, s)
    return a


def beach_sheet(s):
    """"Beach_32.bmp" 192 x 64 / "Beach_16.bmp" 96 x 32: column = land
    neighbour bit (W 0, SW 1, SE 2, E 3, NE 4, NW 5); row 1 with HexFrame."""
    a = np.zeros((2 * s, 6 * s), dtype=np.uint8)
    for bit, d in enumerate(DIRS):
        a[0:s, bit * s:(bit + 1) * s] = beach_piece(d, s)
        a[s:2 * s, bit * s:(bit + 1) * s] = beach_piece(d, s, framed=True)
    return a


def road_sheet(s):
    """"Road_32.bmp" 2048 x 64 / "Road_16.bmp" 1024 x 32: row 0 roads, row 1
    rivers, column = mask (W 1, SW 2, SE 4, E 8, NE 16, NW 32)."""
    a = np.zeros((2 * s, 64 * s), dtype=np.uint8)
    for m in range(64):
        a[0:s, m * s:(m + 1) * s] = road_cell(m, s)
        a[s:2 * s, m * s:(m + 1) * s] = river_cell(m, s)
    return a


def nation1_buildings(s):
    return {kind: building_cell_any(kind, 252, s) for kind in range(10, 15)}

"""The 16-pixel building cells, drawn pixel by pixel.

At 16 pixels a building has room for a few strong marks only, so each one is
a hand-made pixel map rather than the 32-pixel drawing shrunk. Legend:

  .  plain ground (the plain terrain cell)      ~  water (the sea cell)
  #  outline near-black (224)                   O  owner colour
  W  wall, lit        w  wall, mid              s  wall, shaded side
  r  brick roof       p  paving                 q  quay
  R  runway           -  runway marking         f  fence
  d  dirt             k  tent, lit              K  tent, shaded
  x  steel            h  shadow on the ground   |  flagpole (224)
"""

import numpy as np

from hexgeom import hex_mask
from palette import PAL
from terrain import ground_square

LEGEND = {
    "#": PAL.OUTLINE, "W": PAL.city[5], "w": PAL.city[4], "s": PAL.city[2],
    "r": PAL.roof[2], "p": PAL.city[3], "q": PAL.city[4], "R": PAL.road[1],
    "-": PAL.road[4], "f": PAL.road[0], "d": PAL.rough[4], "k": PAL.khaki[3],
    "K": PAL.khaki[1], "x": PAL.steel[3], "h": PAL.grass[1], "|": PAL.OUTLINE,
}

MAPS = {
    "capital": [
        "................",
        "........#OO.....",
        "........#OOO....",
        "......###OO.....",
        ".....#OOOO#.....",
        "...##OOOOOO##...",
        ".##OOOOOOOOOO##.",
        "#OOOOOOOOOOOOOs#",
        "#WsWsWsWsWsWsWs#",
        "#WsWsWsWsWsWsWs#",
        "#WsWsWsWsWsWsWs#",
        "################",
        ".hpppppppppppph.",
        "...pppppppppp...",
        "................",
        "................",
    ],
    "city": [
        "................",
        "................",
        "..........####..",
        "..####....#OOO#.",
        ".#OOOO#...#OOOs#",
        ".#OOOOs####OOOs#",
        ".#WWWWs#rrr#WWs#",
        ".#wwwws#rrrswws#",
        ".#WWWWs#WWWsWWs#",
        ".#wwwws#wwwswws#",
        ".#WWWWs#WWWsWWs#",
        ".#######WWWs####",
        ".hpppp##########",
        "...ppppppppppp..",
        "................",
        "................",
    ],
    "air base": [
        "................",
        "................",
        "...######.......",
        "..#OOOOOO#......",
        ".#OOOOOOOO#...RR",
        ".#OOOOOOOO#.RRRR",
        ".#Os####sO#RRRR.",
        "..##hhhh##RR-RR.",
        ".........RR-RR..",
        ".......RR-RR.#O#",
        ".....RR-RRR..#O#",
        "...RR-RRR....#s#",
        ".RRR-RRR.....#s#",
        "RRRRRR.......###",
        "..RR............",
        "................",
    ],
    "army base": [
        "................",
        "................",
        "..fffffffffff...",
        "..fdddddddd|OO..",
        ".fdd####ddd|OOO.",
        ".fd#OOOO#dd|....",
        ".f#OOOOOO#d|dddf",
        ".f#Os##sO#dddddf",
        ".fd##hh##dd####f",
        ".fdddddddd#OOOO#",
        ".fdddddddd#OOOOO",
        ".fddkkKdddd#Os#.",
        ".fdkkkKKdd####f.",
        "..fffffffffff...",
        "................",
        "................",
    ],
    "naval base": [
        "................",
        "................",
        "...######.......",
        "..#OOOOOO#......",
        ".#OOOOOOOs#..#..",
        ".#WwWwWwWs#.#x#.",
        ".#########..#x#.",
        ".qqqqqqqqqqq#x#.",
        ".q~~~~~~~~~~q#..",
        ".q~~#xxxx#~~q...",
        ".q~~~####~~~q...",
        ".q~~~~~~~~~~q...",
        ".qqqqqqqqqqqq...",
        "................",
        "................",
        "................",
    ],
    # facing A: water to the east and south-east, pier toward the lower right
    "naval A": [
        "................",
        "................",
        "................",
        "...######..q~~~~",
        "..#OOOOOO#.q~~~~",
        ".#OOOOOOOs#q~~~~",
        ".#WwWwWwWs#q~~~~",
        ".##########q~~~~",
        "..........q~~~~~",
        ".........q~~~~~~",
        "........qWW~~~~~",
        ".......q~~WW~~~~",
        "......q~~~~WW~~~",
        ".....q~~~~~~~~~~",
        "................",
        "................",
    ],
    # facing B: water to the west and north-west, pier toward the upper left
    "naval B": [
        "................",
        "................",
        "~~~~~q..........",
        "~~~~~~q.........",
        "~WW~~~~q........",
        "~~WW~~~q........",
        "~~~WW~q.........",
        "~~~~~~q.######..",
        "~~~~~~q#OOOOOO#.",
        "~~~~~~q#OOOOOOs#",
        "~~~~~~q#WwWwWs#.",
        "~~~~~~q########.",
        "~~~~~~q.........",
        "................",
        "................",
        "................",
    ],
    # facing C: water to the north-east, pier toward the upper right
    "naval C": [
        "........~~~~~~~~",
        ".......q~~~~~~~~",
        "......q~~~~WW~~~",
        ".....q~~~WW~~~~~",
        ".....q~~WW~~~~~~",
        "......q~~~~~~~~~",
        ".......qq~~~~~~~",
        ".........qqqq~~~",
        "..######.....qqq",
        ".#OOOOOO#.......",
        "#OOOOOOOs#......",
        "#WwWwWwWs#......",
        "##########......",
        "................",
        "................",
        "................",
    ],
}

KIND_MAP = {10: "capital", 11: "city", 12: "air base", 13: "army base", 14: "naval base"}


def building_cell16(kind, owner_index, facing=None):
    name = "naval " + facing if facing else KIND_MAP[kind]
    rows = MAPS[name]
    ground = ground_square(1, 16)
    sea = ground_square(8, 16)
    out = ground.copy()
    for y, row in enumerate(rows):
        assert len(row) == 16, (name, y)
        for x, ch in enumerate(row):
            if ch == ".":
                continue
            if ch == "~":
                out[y, x] = sea[y, x]
            elif ch == "O":
                out[y, x] = owner_index
            else:
                out[y, x] = LEGEND[ch]
    out[~hex_mask(16)] = 0
    return out

"""Unit silhouettes, 32-pixel (large) and 16-pixel (small) sprites.

One silhouette per weapon type, facing right: ground and sea units seen from
the side, aircraft from above (nose right), helicopters from the side.
Each family below draws a type from a few parameters, so the variants of a
type (unit_table.py gives each weapon's) share the silhouette with small
differences: hull length, turret place, gun length, wheels or tracks, tail
and wing shape, superstructure.

Coordinates are pixels of the cell, x to the right, y down. Ground vehicles
stand on y = 28 (large) / 14 (small), ships float on y = 23 / 11.
"""

import math

from sprite import Sprite

# ---------------------------------------------------------------------------
# shared parts
# ---------------------------------------------------------------------------


def tracks(sp, x0, x1, y, r=2.0, n=5):
    """A track run from x0 to x1, wheel centres on line y."""
    sp.poly([(x0 + 1.5, y - r - 1.5), (x1 - 1.5, y - r - 1.5), (x1 + 0.5, y),
             (x1 - 1.5, y + r + 1.2), (x0 + 1.5, y + r + 1.2), (x0 - 0.5, y)], "ink")
    for i in range(n):
        cx = x0 + 1.5 + i * (x1 - x0 - 3) / (n - 1)
        sp.ellipse(cx, y, r - 0.3, r - 0.3, "dark")
        sp.px([(cx, y)], "mid")


def wheels(sp, xs, y, r=2.2):
    for cx in xs:
        sp.ellipse(cx, y, r, r, "ink")
        sp.px([(cx, y)], "mid")


def gun(sp, x0, y0, length, angle=0.0, w=1.0):
    a = math.radians(angle)
    sp.line([(x0, y0), (x0 + length * math.cos(a), y0 - length * math.sin(a))], w, "mid")


# ---------------------------------------------------------------------------
# ground vehicles (side view)
# ---------------------------------------------------------------------------


def mbt(sp, L=24, tx=15, tw=11, gl=11, round_=False, turretless=False, rear=False, gy=0):
    x0 = 16 - L / 2.0 - 1
    x1 = x0 + L
    tracks(sp, x0 + 1, x1 - 1, 25, 2.0, 6 if L >= 24 else 5)
    sp.poly([(x0, 20), (x0 + 2, 17.5), (x1 - 5, 17.5), (x1, 19.5), (x1 - 1, 22.5), (x0 + 1, 22.5)], "body")
    if turretless:                       # S-tank: gun fixed in the hull, low
        gun(sp, x1 - 4, 18, gl + 3)
        sp.poly([(x0 + 6, 17.6), (x0 + 9, 15), (x0 + 14, 15), (x0 + 15, 17.6)], "body")
        return
    if rear:
        tx = x0 + L * 0.42
    t0, t1 = tx - tw / 2.0, tx + tw / 2.0
    gun(sp, t1 - 1, 14.5 + gy, gl)
    if round_:
        sp.ellipse(tx, 17.5, tw / 2.0, 4.6, "body", math.pi, 2 * math.pi)
    else:
        sp.poly([(t0, 17.5), (t0 + 1, 13), (t1 - 2, 12.5), (t1 + 1, 15), (t1, 17.5)], "body")
    sp.px([(t0 + 3, 13 if not round_ else 13.4)], "light")


def light_tank(sp, wheeled=True, L=20, gl=8, atgm=False, nwheels=3, turret=True):
    x0 = 16 - L / 2.0
    x1 = x0 + L
    if wheeled:
        step = (L - 6) / max(1, nwheels - 1)
        wheels(sp, [x0 + 3 + i * step for i in range(nwheels)], 25.5, 2.4)
        sp.poly([(x0, 19), (x0 + 2, 16.5), (x1 - 5, 16.5), (x1, 19), (x1 - 1, 23.5), (x0 + 1, 23.5)], "body")
    else:
        tracks(sp, x0 + 1, x1 - 1, 25, 2.0, 5)
        sp.poly([(x0, 19.5), (x0 + 2, 17), (x1 - 4, 17), (x1, 19.5), (x1 - 1, 22.5), (x0 + 1, 22.5)], "body")
    tx = x0 + L * 0.45
    if atgm:
        # a missile launcher box on a short arm
        sp.line([(tx, 16.5), (tx, 13)], 1.0, "dark")
        sp.rect(tx - 3, 10, 8, 3.5, "body")
        sp.px([(tx + 5, 11), (tx + 5, 12)], "ink")
    elif turret:
        gun(sp, tx + 3, 14, gl)
        sp.poly([(tx - 4, 16.5), (tx - 3, 13), (tx + 3, 12.5), (tx + 5, 14.5), (tx + 4, 16.5)], "body")


def scout_car(sp, L=18, nwheels=2, gun_=True, gl=6, atgm=False, tall=False):
    x0 = 16 - L / 2.0
    x1 = x0 + L
    step = (L - 7) / max(1, nwheels - 1)
    wheels(sp, [x0 + 3.5 + i * step for i in range(nwheels)], 25.5, 2.5)
    top = 15.5 if tall else 17
    sp.poly([(x0, 20), (x0 + 1, top + 1), (x0 + 4, top), (x1 - 6, top), (x1 - 2, top + 2.5),
             (x1, 20.5), (x1 - 1, 23.5), (x0 + 1, 23.5)], "body")
    sp.rect(x1 - 7, top + 1, 3, 2, "dark")     # vision block
    tx = x0 + L * 0.4
    if atgm:
        sp.rect(tx - 2, top - 4, 7, 3, "body")
        sp.line([(tx, top - 1), (tx, top)], 1, "dark")
    elif gun_:
        gun(sp, tx + 2, top - 2, gl)
        sp.poly([(tx - 3, top), (tx - 2, top - 3.5), (tx + 3, top - 3.5), (tx + 4, top)], "body")


def spg(sp, L=24, tx=None, gl=13, elev=14, rocket=False, wheeled=False, open_top=False):
    x0 = 16 - L / 2.0 - 1
    x1 = x0 + L
    if wheeled:
        wheels(sp, [x0 + 3, x0 + 8, x1 - 8, x1 - 3], 25.5, 2.3)
        sp.poly([(x0, 19), (x0 + 1, 17.5), (x1 - 6, 17.5), (x1 - 5, 13.5), (x1 - 1, 13.5),
                 (x1, 17), (x1, 23.5), (x0, 23.5)], "body")
    else:
        tracks(sp, x0 + 1, x1 - 1, 25, 2.0, 6)
        sp.poly([(x0, 20), (x0 + 1, 17.5), (x1 - 4, 17.5), (x1, 19.5), (x1 - 1, 22.5), (x0 + 1, 22.5)], "body")
    if rocket:
        # the tilted launch rack
        cx = x0 + L * 0.38
        sp.poly([(cx - 8, 17), (cx + 6, 9.5), (cx + 9, 12), (cx - 4, 17.5)], "body")
        for i in range(3):
            sp.px([(cx + 7 - 0.5 * i, 10.5 + i)], "ink")
        return
    tx = x0 + L * 0.38 if tx is None else tx
    gun(sp, tx + 4, 12.5, gl, elev)
    if open_top:
        sp.poly([(tx - 6, 17.5), (tx - 6, 13), (tx + 5, 13), (tx + 7, 17.5)], "body")
        sp.line([(tx - 5, 12.5), (tx + 4, 12.5)], 1, "ink")
    else:
        sp.poly([(tx - 7, 17.5), (tx - 6, 11.5), (tx + 5, 11), (tx + 7, 14), (tx + 7, 17.5)], "body")


def air_defence(sp, L=22, wheeled=False, missiles=False, radar=True, twin=True, truck=False):
    x0 = 16 - L / 2.0 - 1
    x1 = x0 + L
    if truck:
        wheels(sp, [x0 + 3, x0 + 8, x1 - 4], 25.5, 2.3)
        sp.rect(x0, 19.5, L - 6, 4, "body")
        sp.poly([(x1 - 6, 23.5), (x1 - 6, 16), (x1 - 2, 16), (x1, 19.5), (x1, 23.5)], "body")
        sp.rect(x1 - 4, 17, 2, 2, "dark")
    elif wheeled:
        wheels(sp, [x0 + 3, x0 + 9, x1 - 4], 25.5, 2.4)
        sp.poly([(x0, 19), (x0 + 2, 17), (x1 - 4, 17), (x1, 19.5), (x1 - 1, 23.5), (x0, 23.5)], "body")
    else:
        tracks(sp, x0 + 1, x1 - 1, 25, 2.0, 5)
        sp.poly([(x0, 20), (x0 + 2, 17.5), (x1 - 4, 17.5), (x1, 19.5), (x1 - 1, 22.5), (x0 + 1, 22.5)], "body")
    tx = x0 + L * 0.45
    if missiles:
        # missile boxes raised at an angle
        sp.line([(tx - 2, 18), (tx, 14)], 1.2, "dark")
        sp.poly([(tx - 6, 15), (tx + 5, 8), (tx + 7, 11), (tx - 4, 17)], "body")
        sp.px([(tx + 6, 9), (tx + 6, 10)], "ink")
    else:
        # turret with two barrels pointing up
        sp.line([(tx + 1, 13), (tx + 9, 5)], 1, "mid")
        if twin:
            sp.line([(tx + 3, 14), (tx + 11, 7)], 1, "mid")
        sp.poly([(tx - 5, 17.5), (tx - 4, 12.5), (tx + 3, 12), (tx + 5, 14.5), (tx + 5, 17.5)], "body")
    if radar:
        sp.line([(tx - 3, 12.5), (tx - 3, 9)], 1, "dark")
        sp.rect(tx - 6, 7, 6, 2, "light")


def supply_truck(sp):
    wheels(sp, [6, 11, 24], 25.5, 2.4)
    sp.poly([(3, 23.5), (3, 12), (19, 12), (19, 23.5)], "body")        # cargo box
    sp.line([(4, 16), (18, 16)], 1, "dark")
    sp.poly([(20, 23.5), (20, 14), (25, 14), (28, 18), (29, 18.5), (29, 23.5)], "body")  # cab
    sp.poly([(22, 15), (25, 15), (27, 18), (22, 18)], "dark")            # windscreen
    sp.rect(3, 22, 26, 1.5, "dark")


def apc(sp, L=22, wheeled=False, nwheels=4, turret=False, gl=6, boxy=True, ramp=True):
    x0 = 16 - L / 2.0 - 1
    x1 = x0 + L
    if wheeled:
        step = (L - 6) / max(1, nwheels - 1)
        wheels(sp, [x0 + 3 + i * step for i in range(nwheels)], 25.5, 2.3)
        bottom = 23.5
    else:
        tracks(sp, x0 + 1, x1 - 1, 25, 2.0, 5)
        bottom = 22.5
    if boxy:
        sp.poly([(x0, bottom), (x0, 15), (x1 - 6, 15), (x1, 19), (x1, bottom)], "body")
    else:
        sp.poly([(x0, bottom), (x0 + 1, 17), (x1 - 6, 16), (x1, 19.5), (x1 - 1, bottom)], "body")
    if ramp:
        sp.line([(x0 + 1.5, 16.5), (x0 + 1.5, bottom - 1)], 1, "dark")
    sp.px([(x0 + 5, 17), (x0 + 8, 17)], "dark")          # firing ports
    if turret:
        tx = x0 + L * 0.58
        gun(sp, tx + 2, 12.5, gl)
        sp.poly([(tx - 3, 15), (tx - 2, 11.5), (tx + 3, 11.5), (tx + 4, 15)], "body")


def infantry(sp, small=False):
    """Three soldiers in a row, rifles forward."""
    if small:
        for i, x in enumerate((4, 9)):
            soldier16(sp, x, 14 - (i % 2))
        return
    for i, x in enumerate((8, 15, 22)):
        y = 28 - (i % 2)
        sp.ellipse(x, y - 15, 2.0, 2.0, "body")                 # head, helmet
        sp.line([(x - 2.2, y - 16), (x + 2.2, y - 16)], 1, "dark")
        sp.poly([(x - 2.2, y - 12), (x + 2, y - 12), (x + 2.2, y - 6), (x - 2, y - 6)], "body")
        sp.line([(x - 1, y - 6), (x - 3, y)], 1.5, "dark")     # legs
        sp.line([(x + 1, y - 6), (x + 2.5, y)], 1.5, "dark")
        sp.line([(x - 1, y - 10), (x + 5, y - 11)], 1, "ink")  # rifle


def soldier16(sp, x, y):
    sp.rect(x - 1, y - 9, 3, 2, "body")
    sp.rect(x - 1, y - 7, 3, 4, "body")
    sp.px([(x - 1, y - 2), (x - 1, y - 1), (x + 1, y - 2), (x + 1, y - 1)], "dark")
    sp.px([(x + 2, y - 6), (x + 3, y - 6), (x + 4, y - 6)], "ink")


# ---------------------------------------------------------------------------
# ships (side view, bow to the right, waterline y = 23)
# ---------------------------------------------------------------------------


def hull(sp, x0, x1, top=19, wl=23.5, sheer=1.5, bow=4, stern=1):
    sp.poly([(x0, top + sheer * 0.3), (x1 - bow, top), (x1 + 0.5, top - sheer), (x1 - bow + 2, wl + 0.5),
             (x0 + stern, wl + 0.5), (x0, wl - 1)], "body")
    sp.line([(x0 + stern + 1, wl - 0.5), (x1 - bow + 1, wl - 0.5)], 1, "dark")


def carrier(sp, L=30, island=0.62, ski=False, small=False):
    x0 = 16 - L / 2.0
    x1 = x0 + L
    sp.poly([(x0 + 2, 23.5), (x0 + 1, 19), (x1 - 3, 19), (x1, 18), (x1 - 4, 23.5)], "body")
    sp.poly([(x0 - 0.5, 17), (x1 + 0.5, 17), (x1, 19), (x0, 19)], "light")   # flight deck
    if ski:
        sp.poly([(x1 - 6, 17), (x1 + 0.5, 14.5), (x1 + 0.5, 17)], "light")
    ix = x0 + L * island
    sp.poly([(ix, 17), (ix, 11), (ix + 4, 11), (ix + 5, 17)], "body")
    sp.line([(ix + 2, 11), (ix + 2, 7)], 1, "dark")
    sp.px([(ix + 1, 13), (ix + 3, 13)], "ink")
    if small:
        # a helicopter parked on the deck
        sp.line([(x0 + 3, 15), (x0 + 10, 15)], 1, "ink")
        sp.rect(x0 + 5, 15.5, 3, 1.5, "dark")
    else:
        sp.line([(x0 + 3, 16.5), (x0 + 8, 16.5)], 1, "dark")


def warship(sp, L=28, big=False, stealth=False, masts=1, funnels=1, vls=False, aegis=False):
    x0 = 16 - L / 2.0
    x1 = x0 + L
    hull(sp, x0, x1, top=19 if not big else 18.5, bow=5)
    if stealth:
        sp.poly([(x0 + 5, 19), (x0 + 8, 13), (x0 + 17, 13), (x0 + 20, 19)], "body")
        sp.line([(x0 + 13, 13), (x0 + 13, 9)], 1, "dark")
        return
    # superstructure blocks, forward gun, masts and funnels
    sx = x0 + L * 0.35
    sp.rect(sx, 15, L * 0.34, 4, "body")
    sp.rect(sx + L * 0.16, 12 if not big else 11, L * 0.14, 3.5 if not big else 4.5, "body")
    if aegis:
        sp.rect(sx + L * 0.02, 12.5, 4, 3, "light")
    gun(sp, x1 - 8, 17.5, 4, 8)
    sp.rect(x1 - 10, 17, 3, 2, "body")
    for i in range(masts):
        mx = sx + L * (0.22 + 0.18 * i)
        sp.line([(mx, 12.5), (mx, 6.5 if i == 0 else 8.5)], 1, "ink")
        sp.line([(mx - 2, 8 if i == 0 else 10), (mx + 2, 8 if i == 0 else 10)], 1, "ink")
    for i in range(funnels):
        fx = sx + L * (0.04 + 0.12 * i)
        sp.poly([(fx, 15), (fx + 0.5, 11.5), (fx + 3, 11.5), (fx + 3, 15)], "dark")
    if vls:
        sp.rect(x0 + 3, 17, 6, 2, "dark")
        sp.line([(x0 + 4, 16.5), (x0 + 8, 16.5)], 1, "light")
    else:
        sp.rect(x0 + 3, 16.5, 4, 2.5, "body")
        gun(sp, x0 + 3, 17.5, 3, 170)


def landing_ship(sp, L=28, deck=True, dock=True):
    """High freeboard, vertical stern with the well-deck gate, flight deck
    aft or a block superstructure; never low like a submarine."""
    x0 = 16 - L / 2.0
    x1 = x0 + L
    top = 12.5
    sp.poly([(x0, top), (x1 - 3, top), (x1 + 0.5, top - 1), (x1 - 2.5, 23.5), (x0 + 0.5, 23.5)], "body")
    sp.line([(x0 + 1, 22.5), (x1 - 3, 22.5)], 1, "dark")
    sp.line([(x0 + 1, 17.5), (x1 - 2, 17.5)], 1, "dark")
    if dock:
        sp.rect(x0 + 0.5, 18.5, 3.5, 4, "dark")
    if deck:
        sp.rect(x0 - 0.5, top - 1.2, L - 2, 1.6, "light")
        sp.poly([(x1 - 13, top - 1), (x1 - 12.5, 6), (x1 - 7, 6), (x1 - 6.5, top - 1)], "body")
        sp.line([(x1 - 10, 6), (x1 - 10, 3)], 1, "ink")
        sp.line([(x0 + 1.5, top - 4.5), (x0 + 9.5, top - 4.5)], 1, "ink")   # helicopter on deck
        sp.rect(x0 + 4, top - 3.5, 3.5, 2, "dark")
    else:
        sp.poly([(x1 - 15, top), (x1 - 14, 7.5), (x1 - 5, 7.5), (x1 - 4, top)], "body")
        sp.rect(x1 - 12, 8.5, 6, 1.2, "dark")
        sp.line([(x1 - 9, 7.5), (x1 - 9, 3.5)], 1, "ink")
        sp.line([(x0 + 2, top - 0.5), (x1 - 16, top - 0.5)], 1, "light")


def cargo_ship(sp):
    hull(sp, 2, 30, top=18.5, sheer=2, bow=4)
    sp.poly([(3, 18.5), (3, 11.5), (9, 11.5), (9, 18.5)], "body")   # bridge aft
    sp.rect(4, 12.5, 4, 1.2, "dark")
    sp.poly([(4.5, 11.5), (5, 8.5), (7.5, 8.5), (7.5, 11.5)], "dark")     # funnel
    for x in (11, 16, 21):                                              # containers
        sp.rect(x, 15.5, 4.5, 3, "body")
    for x in (14.5, 20.5):                                              # derricks
        sp.line([(x, 18), (x, 9)], 1, "ink")
        sp.line([(x, 9.5), (x + 4, 14)], 1, "ink")


# ---------------------------------------------------------------------------
# helicopters (side view)
# ---------------------------------------------------------------------------


def attack_heli(sp, coax=False, big=False, stealth=False, small=False, wings=True):
    y = 18
    nose = 27
    body = [(8, y - 1), (13, y - 3.5), (nose - 4, y - 4), (nose, y - 1), (nose - 2, y + 2.5),
            (14, y + 3), (9, y + 1)]
    if big:
        body = [(8, y - 1), (12, y - 4.5), (nose - 6, y - 5), (nose, y - 1.5), (nose - 1, y + 3),
                (13, y + 3.5), (9, y + 1.5)]
    sp.line([(3, y - 0.5), (10, y - 0.5)], 2.0, "body")             # tail boom
    sp.poly([(2, y - 5), (4.5, y - 5), (5, y), (2.5, y)], "body")   # fin
    sp.poly(body, "body")
    if stealth:
        sp.poly([(13, y - 3.5), (nose - 4, y - 4), (nose, y - 1), (15, y - 1)], "light")
    sp.poly([(nose - 8, y - 4), (nose - 4.5, y - 5.5), (nose - 1, y - 2), (nose - 6, y - 2)], "dark")  # canopy
    sp.line([(17, y - 4), (18, y - 7)], 1, "ink")                  # mast
    sp.line([(4, y - 8.5), (31, y - 8.5)] if not coax else [(5, y - 10), (30, y - 10)], 1, "ink")
    if coax:
        sp.line([(5, y - 7.5), (30, y - 7.5)], 1, "ink")
        sp.line([(18, y - 10), (18, y - 7)], 1, "ink")
    sp.ellipse(3.5, y - 3, 1.8, 1.8, "ink")                        # tail rotor
    if wings:
        sp.rect(14, y + 0.5, 6, 1.5, "dark")                       # stub wing
        sp.rect(14, y + 2, 4, 2, "body")                           # rocket pod
    sp.line([(12, y + 5), (24, y + 5)], 1, "ink")                  # skid / wheels
    sp.px([(13, y + 4), (22, y + 4)], "ink")


def transport_heli(sp, big=False, skids=True, L=26):
    y = 18
    x0 = 30 - L
    sp.line([(2, y - 2), (x0 + 6, y - 2)], 2.0, "body")
    sp.poly([(2, y - 7), (4.5, y - 7), (5, y - 2), (2.5, y - 2)], "body")
    top = y - (7 if big else 6)
    sp.poly([(x0 + 4, y - 3), (x0 + 7, top), (27, top), (30, y - 2), (29, y + 3), (x0 + 6, y + 3)], "body")
    sp.poly([(25, top + 0.5), (28.5, y - 2.5), (25, y - 2.5)], "dark")        # cockpit glass
    sp.rect(x0 + 10, y - 3, 5, 5, "dark")                                     # cabin door
    sp.px([(x0 + 18, y - 2), (x0 + 20, y - 2)], "light")                      # windows
    sp.line([(18, top), (18, top - 2)], 1, "ink")
    sp.line([(4, top - 2.5), (31, top - 2.5)], 1, "ink")
    sp.ellipse(3.5, y - 5, 1.8, 1.8, "ink")
    if skids:
        sp.line([(x0 + 6, y + 5.5), (28, y + 5.5)], 1, "ink")
        sp.px([(x0 + 8, y + 4), (25, y + 4)], "ink")
    else:
        wheels(sp, [x0 + 9, 26], y + 5, 1.5)


# ---------------------------------------------------------------------------
# aircraft (from above, nose to the right)
# ---------------------------------------------------------------------------


def plane(sp, wing="swept", tails=2, L=26, span=22, canard=False, bombs=False, wide=False,
          engines=0, tailplane=True, sweep=None, stealth=False):
    """A jet seen from above: fuselage along y = 16, wings to top and bottom.
    wing: swept, delta, straight, swing, diamond."""
    cy = 16.0
    x0 = 16 - L / 2.0
    x1 = x0 + L
    hw = 2.0 if not wide else 3.0
    half = span / 2.0
    # wings (drawn first, the fuselage over them)
    if wing == "delta":
        root0, root1 = x0 + L * 0.18, x0 + L * 0.72
        tip = x0 + L * 0.2
        for s_ in (-1, 1):
            sp.poly([(root1, cy + s_ * hw), (tip + 1.5, cy + s_ * half), (tip - 1, cy + s_ * half),
                     (root0, cy + s_ * hw)], "body")
    elif wing == "straight":
        r0, r1 = x0 + L * 0.38, x0 + L * 0.58
        for s_ in (-1, 1):
            sp.poly([(r1, cy + s_ * hw), (r1 - 0.5, cy + s_ * half), (r0 + 0.5, cy + s_ * half),
                     (r0, cy + s_ * hw)], "body")
    elif wing == "diamond":
        r0, r1 = x0 + L * 0.2, x0 + L * 0.62
        for s_ in (-1, 1):
            sp.poly([(r1, cy + s_ * hw), (x0 + L * 0.3, cy + s_ * half), (x0 + L * 0.2, cy + s_ * half),
                     (r0, cy + s_ * hw)], "body")
    else:  # swept or swing
        sw = sweep if sweep is not None else (0.28 if wing == "swept" else 0.5)
        r0, r1 = x0 + L * 0.28, x0 + L * 0.6
        t1 = r1 - L * sw
        for s_ in (-1, 1):
            sp.poly([(r1, cy + s_ * hw), (t1 + 1.5, cy + s_ * half), (t1 - 1.5, cy + s_ * half),
                     (r0, cy + s_ * hw)], "body")
    if bombs:
        for s_ in (-1, 1):
            for f in (0.45, 0.75):
                bx = x0 + L * 0.42 - (0.3 if wing != "straight" else 0) * f * 6
                sp.px([(bx, cy + s_ * half * f), (bx + 1, cy + s_ * half * f)], "ink")
    # horizontal tail
    if tailplane:
        for s_ in (-1, 1):
            sp.poly([(x0 + 5, cy + s_ * hw), (x0 + 1.5, cy + s_ * half * 0.42), (x0, cy + s_ * half * 0.42),
                     (x0 + 0.5, cy + s_ * hw)], "body")
    if canard:
        for s_ in (-1, 1):
            sp.poly([(x1 - L * 0.22, cy + s_ * hw), (x1 - L * 0.3, cy + s_ * (hw + 3.5)),
                     (x1 - L * 0.33, cy + s_ * (hw + 3.5)), (x1 - L * 0.32, cy + s_ * hw)], "body")
    if engines:
        for s_ in (-1, 1):
            for k in range(engines // 2):
                ex = x0 + L * 0.5 - k * 2
                ey = cy + s_ * (half * (0.35 + 0.3 * k))
                sp.rect(ex, ey - 1, 4, 2, "dark")
    # fuselage
    if stealth:
        sp.poly([(x1, cy), (x0 + L * 0.3, cy - half), (x0, cy - half * 0.5), (x0 + 3, cy),
                 (x0, cy + half * 0.5), (x0 + L * 0.3, cy + half)], "body")
        sp.line([(x1 - 3, cy), (x0 + L * 0.35, cy)], 1, "light")
        return
    sp.poly([(x1, cy), (x1 - 4, cy - hw + 0.3), (x0 + 3, cy - hw), (x0, cy - hw + 0.5),
             (x0, cy + hw - 0.5), (x0 + 3, cy + hw), (x1 - 4, cy + hw - 0.3)], "body")
    sp.poly([(x1 - 4, cy - 0.8), (x1 - 8, cy - 1.2), (x1 - 8, cy + 0.6), (x1 - 4, cy + 0.4)], "dark")  # canopy
    # fins, seen edge-on from above: short light strokes
    if tails == 2:
        sp.line([(x0 + 1, cy - hw - 1.5), (x0 + 5, cy - hw - 0.5)], 1, "light")
        sp.line([(x0 + 1, cy + hw + 1.5), (x0 + 5, cy + hw + 0.5)], 1, "light")
    elif tails == 1:
        sp.line([(x0 + 0.5, cy - 0.5), (x0 + 5, cy - 0.5)], 1, "light")


def transport_plane(sp, L=28, span=30, engines=4):
    plane(sp, wing="straight", tails=1, L=L, span=span, wide=True, engines=engines)


def vtol(sp, yak=False):
    if yak:
        plane(sp, wing="swept", tails=1, L=26, span=16, sweep=0.3)
    else:
        plane(sp, wing="swept", tails=1, L=24, span=18, wide=True, sweep=0.25)
        # large intakes either side of the cockpit
        for s_ in (-1, 1):
            sp.poly([(19, 16 + s_ * 3), (16, 16 + s_ * 4.5), (14, 16 + s_ * 4.5), (14, 16 + s_ * 3)], "dark")


# ---------------------------------------------------------------------------
# the families, by weapon type
# ---------------------------------------------------------------------------

FAMILIES = {
    "fighter": lambda sp, **p: plane(sp, **p),
    "attacker": lambda sp, **p: plane(sp, bombs=True, **p),
    "vtol": lambda sp, **p: vtol(sp, **p),
    "transport_plane": lambda sp, **p: transport_plane(sp, **p),
    "attack_heli": lambda sp, **p: attack_heli(sp, **p),
    "transport_heli": lambda sp, **p: transport_heli(sp, **p),
    "tank": lambda sp, **p: mbt(sp, **p),
    "light_tank": lambda sp, **p: light_tank(sp, **p),
    "scout": lambda sp, **p: scout_car(sp, **p),
    "spg": lambda sp, **p: spg(sp, **p),
    "air_defence": lambda sp, **p: air_defence(sp, **p),
    "supply": lambda sp, **p: supply_truck(sp),
    "apc": lambda sp, **p: apc(sp, **p),
    "carrier": lambda sp, **p: carrier(sp, **p),
    "heli_carrier": lambda sp, **p: carrier(sp, small=True, **p),
    "warship": lambda sp, **p: warship(sp, **p),
    "landing_ship": lambda sp, **p: landing_ship(sp, **p),
    "cargo_ship": lambda sp, **p: cargo_ship(sp),
    "infantry": lambda sp, **p: infantry(sp),
}


def large_sprite(family, params):
    sp = Sprite(32)
    FAMILIES[family](sp, **params)
    return sp.finish()


def small_sprite_scaled(family, params):
    sp = Sprite(16, 0.5)
    FAMILIES[family](sp, **params)
    return sp.finish()

#!/usr/bin/env python3
"""The windows of a running game as a person meets them: korvan.exe from the
ready-to-run tree, in its own copy of the Wine prefix, on its own virtual
display, played with real input (mouse clicks and keys through XTest, by
xdotool) and checked from outside: the X server's stacking of the windows
(what the screen shows on top), the window with the keyboard, and what is
enabled (korvan_probe, and the program's test hook):

  window_input_test.py --tree DIST --probe korvan_probe.exe [--source DIR]
                       [--shots FOLDER] [--work NEW_FOLDER] [--keep]
                       [--steps STEP,...]

The game is the test scenario (tests/maps/fixture_skirmish.qeg), opened
through Ctrl+O; Blue is played here, Red by the computer. Then:

  hex-frame-pointer
                 the pointer resting on the map, the hex frame switched on
                 and off again from the 表示 menu (Alt+V, F): after each
                 switch the X server shows the pointer it showed before,
                 not the hourglass and not nothing (read through XFixes)
  popups-above   a click on the tool window's caption, then a click on
                 Blue's tank on the map: the tool window, the HQ map and the
                 command window lie above the main frame on the screen
  tool-opens     the tool window's 部隊表 and 兵器性能 buttons clicked: each
                 window opens with the frame active and the keyboard in it
  modal-frozen   Ctrl+O: the save question and then the Open dialog freeze
                 the tool window (its フェイズの終了 and 部隊表 clicked behind
                 the dialog do nothing); the Open dialog stays where the
                 system put it; Escape gives the controls back; the quit
                 question (Alt+F4) freezes them too
  shift-dialog   Shift+Ctrl+S: while the Save As dialog is up the map does
                 not hold Shift as pressed (its labels show); the dialog
                 stays where the system put it
  maximised-menu the frame maximised (a double click on its caption):
                 兵器性能 opened and closed from the 情報 menu (Alt+I, W);
                 the tool window and the HQ map stay above the frame
  maximised-dialog
                 the frame maximised, the game loaded again, the unit list
                 opened (Ctrl+U) and dragged aside, a question and the Open
                 dialog answered,
                 then a first click on the map: the tool window and the HQ
                 map stay above the frame, and the click on フェイズの終了
                 that follows reaches the tool window

Then, with programs of their own (a program "A" whose HQ map and tool window
open at their first places, the battle scene switched on):

  battle-on-top  Blue's tank moved beside Red's infantry and its attack
                 ordered by clicks (戦闘 and the enemy's hex): the prediction,
                 and then the battle scene as long as it is up, lie on top,
                 no window of the program over them on the screen or in its
                 own order
  two-programs   two programs "C" and "D" on the same display, each in a
                 prefix of its own, each one's pop-ups at their first places
                 over the other's frame; C first plays an attack through; D,
                 C and D again brought forward by a click on its caption:
                 where a window of the other lies over its frame, its own
                 window shows (the display's window at that point), also a
                 while later, and no window of either is left topmost (the
                 command window is made so) to lie over the other's on a
                 desktop; then a click where C's HQ map lies reaches D

Exit code 0 when every step passed, 1 on a failure (what was expected and
what was seen), 2 when Wine, Xvfb, xdotool or the tree is missing.
"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_program_test import Failure, copy_prefix, start_display, wine_settings  # noqa: E402
from net_program_test import Where as ProbeWhere  # noqa: E402

STEP_S = 60  # what one step may take to show its effect (a busy machine)
START_MS = 90000
QUIT_MS = 60000
SCENARIO = "fixture_skirmish.qeg"
SETTINGS = ("[ZR for Windows]\r\nBlue=1\r\nRed=2\r\nRealFightSw=0\r\n"
            "OthercountriesRealFightSw=0\r\nMusicSw=0\r\nSoundEffectSw=0\r\nChimeSw=0\r\n"
            "Torvel=1\r\nToolPoint=800,80,1\r\nHqPoint=760,300,1\r\n")

# The pop-ups at their first places (the HQ map open), the battle scene
# shown, and the frame put where the step needs it.
PLACES_SETTINGS = ("[ZR for Windows]\r\nBlue=1\r\nRed=2\r\nRealFightSw=1\r\n"
                   "OthercountriesRealFightSw=0\r\nMusicSw=0\r\nSoundEffectSw=0\r\nChimeSw=0\r\n"
                   "Torvel=1\r\nHqPoint=-1,-1,1\r\nMainPoint=%d,%d,1\r\nZrWinSize=%d,%d\r\n")
FIRST_FRAME = (0, 0, 900, 640)  # left, top, width, height
# Its pop-ups over the first's frame, and its map under the first's HQ map.
SECOND_FRAME = (300, 110, 720, 600)

FRAME, TOOL, HQ = "ZrMainFrameWinClass", "ZrToolWinClass", "ZrHQWinClass"
MAP, COMMAND, CLIENT = "ZrViewMapClass", "ZrCommandWinClass", "MDIClient"
VIEW_FRAME = "ZrViewFrameWinClass"
UNIT_LIST, WEAPONS = "ZrPartyWinClass", "ZrWeaponWinClass"
DIALOG = "#32770"
CMD_OPEN_GAME = 2003
TOOL_UNIT_LIST, TOOL_WEAPONS, TOOL_END_PHASE = 3102, 3111, 3113
COMMAND_BATTLE, COMMAND_CANCEL = 20041, 20046
ID_BATTLE_OK = 20001
PREDICTION_TITLE = "戦闘予想"
SCENE_WIDTH = 500  # the battle scene is at least this wide
ID_FILE_NAME, ID_CONDITIONS_ROW, ID_DONT_SAVE, ID_NO = 1148, 3010, 20004, 7
HOOK_INVARIANTS, HOOK_PHASE, HOOK_NATION, HOOK_PARTY = 1, 5, 6, 7
HOOK_HEX_POINT, HOOK_RUNNING, HOOK_MOVE_STATE, HOOK_SHIFT = 8, 10, 11, 13
HOOK_HEX_FRAME = 19
PHASE_ACTION = 4
TANK = 0  # Blue's tank, party 0, at (20, 20)
STEPS = ["hex-frame-pointer", "popups-above", "tool-opens", "modal-frozen", "shift-dialog", "maximised-menu",
         "maximised-dialog"]
# Steps with programs of their own (the pop-ups at their first places; two
# programs on the same display).
PLACE_STEPS = ["battle-on-top", "two-programs"]
SCREEN_WIDTH = 1024  # the virtual display's (start_display)
STAY_S = 2  # how long windows that should stay above are watched


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Pointer:
    """The pointer the X server shows (XFixes): its size, hot spot and
    pixels. Two pointers are equal when they look the same; an invisible one
    has no pixel with any alpha."""

    def __init__(self, width, height, xhot, yhot, pixels):
        self.size = (width, height, xhot, yhot)
        self.pixels = pixels

    def visible(self):
        return any(pixel >> 24 for pixel in self.pixels)

    def __eq__(self, other):
        return isinstance(other, Pointer) and (self.size, self.pixels) == (other.size, other.pixels)

    def __repr__(self):
        return "pointer %dx%d hot (%d,%d)%s" % (self.size + ("" if self.visible() else
                                                             ", invisible",))


def read_pointer(display):
    """What the X server of the display shows as the pointer now."""
    x11 = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("the display %s cannot be opened" % display)
    try:
        image = xfixes.XFixesGetCursorImage(connection)
        if not image:
            raise Failure("XFixes gives no pointer image")
        i = image.contents
        pixels = tuple(i.pixels[k] & 0xFFFFFFFF for k in range(i.width * i.height))
        pointer = Pointer(i.width, i.height, i.xhot, i.yhot, pixels)
        x11.XFree(image)
        return pointer
    finally:
        x11.XCloseDisplay(connection)


class Where(ProbeWhere):
    """A window as korvan_probe's where prints it, with the tests of
    stacking this test needs."""

    def __repr__(self):
        return "(%d,%d)-(%d,%d)" % (self.left, self.top, self.right, self.bottom)


class Shown:
    """A shown top-level window as korvan_probe's shown prints it."""

    def __init__(self, line, program):
        parts = line.split(" ", 6)
        self.cls = parts[0]
        self.xid = int(parts[1])
        self.left, self.top, self.right, self.bottom = (int(v) for v in parts[2:6])
        self.title = parts[6] if len(parts) > 6 else ""
        self.program = program

    def overlaps(self, other):
        return (self.left < other.right and other.left < self.right and
                self.top < other.bottom and other.top < self.bottom)

    def contains(self, x, y):
        return self.left <= x < self.right and self.top <= y < self.bottom

    def width(self):
        return self.right - self.left

    def __repr__(self):
        return "%s%s%s (%d,%d)-(%d,%d)" % (self.program.name + ":" if self.program.name else "",
                                            self.cls, " " + self.title if self.title else "",
                                            self.left, self.top, self.right, self.bottom)


class Program:
    def __init__(self, args, wine, work, display, name="", settings=SETTINGS):
        self.args = args
        self.wine = wine
        self.name = name
        self.settings = settings
        self.root = os.path.join(work, "tree" + name)
        self.folder = os.path.join(self.root, "korvan")
        self.prefix = os.path.join(work, "prefix" + name)
        self.display = display
        self.proc = None
        self.log = open(os.path.join(work, "korvan%s.log" % name), "wb")

    def env(self):
        env = dict(os.environ)
        env.update({"WINEPREFIX": self.prefix, "WINEDEBUG": "-all", "DISPLAY": self.display,
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LANG": "ja_JP.UTF-8",
                    "LC_ALL": "ja_JP.UTF-8", "KORVAN_TEST_HOOK": "1"})
        return env

    def prepare(self):
        shutil.copytree(self.args.tree, self.root)
        copy_prefix(self.wine["KORVAN_WINEPREFIX"], self.prefix)
        shutil.copy(os.path.join(self.args.source, "tests", "maps", SCENARIO),
                    os.path.join(self.root, "map", SCENARIO))
        with open(os.path.join(self.folder, "kvwin.ini"), "w", encoding="ascii") as ini:
            ini.write(self.settings)

    def start(self):
        self.proc = subprocess.Popen([self.wine["KORVAN_WINE"], "korvan.exe"], cwd=self.folder,
                                     env=self.env(), stdout=self.log, stderr=subprocess.STDOUT)

    def probe(self, *args, check=True, wait_ms=0):
        command = [self.wine["KORVAN_WINE"], self.args.probe] + [str(a) for a in args]
        try:
            done = subprocess.run(command, env=self.env(), stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=wait_ms / 1000.0 + 30)
        except subprocess.TimeoutExpired:
            raise Failure("korvan_probe %s did not return" % " ".join(command[2:]))
        out = done.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
        if done.returncode != 0:
            if check:
                raise Failure("korvan_probe %s failed (%d): %s"
                              % (" ".join(command[2:]), done.returncode, out))
            return None
        return out

    def hook(self, question, argument=0):
        return int(self.probe("hook", question, argument)[0])

    def where(self, cls, control=0, check=True):
        out = self.probe("where", cls, control, check=check)
        return Where(out[0]) if out else None

    def shown(self):
        """The program's shown top-level windows, top of its own order first."""
        return [Shown(line, self) for line in self.probe("shown")]

    def active(self):
        """{"foreground": class, "active": class, "focus": class, "frame": free|frozen}"""
        lines = self.probe("active")
        seen = dict(line.split(" ", 1) for line in lines[:3])
        seen["frame"] = lines[3]
        return seen

    # ---- real input ----

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL)

    def click_at(self, x, y):
        self.xdotool("mousemove", x, y, "click", 1)

    def click(self, cls, control=0, ready=True):
        """A real click on the window (or its control): once it can take it
        (enabled, its window mapped on the display), unless the click is
        meant for one that cannot (ready off)."""
        if ready:
            top = self.where(cls)

            def takes():
                where = self.where(cls, control, check=False)
                return where, bool(where and where.enabled and self.viewable(top.xid))
            wait_until("%s %d ready for a click" % (cls, control), remembered(takes))
        where = self.where(cls, control)
        self.click_at(*where.centre())
        return where

    def viewable(self, xid):
        """Whether the X window is mapped and shown (0, a child: its parent's
        matter)."""
        if not xid:
            return True
        out = subprocess.run(["xwininfo", "-id", str(xid)], env=self.env(),
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return b"IsViewable" in out

    def click_caption(self, cls):
        where = self.where(cls)
        self.click_at((where.left + where.right) // 2, where.top + 8)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def click_hex(self, x, y):
        point = self.hook(HOOK_HEX_POINT, x | (y << 8))
        if point < 0:
            raise Failure("hex (%d,%d) cannot be shown" % (x, y))
        origin = self.where(MAP)
        self.click_at(origin.left + (point & 0xFFFF), origin.top + (point >> 16))

    # ---- what the screen shows ----

    def stacking(self):
        """The X windows from the top of the screen's stacking down."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "replace")
        order = []
        for line in out.splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x"):
                order.append(int(parts[0], 16))
        return order

    def top_x_window(self, xid):
        """The window under the screen's root that holds the X window (a
        window manager's frame around it, or itself)."""
        while True:
            out = subprocess.run(["xwininfo", "-children", "-id", str(xid)], env=self.env(),
                                 stdout=subprocess.PIPE, check=True)
            out = out.stdout.decode("utf-8", "replace")
            parent = next(line for line in out.splitlines() if "Parent window id:" in line)
            if "(the root window)" in parent:
                return xid
            xid = int(parent.split(":", 1)[1].split()[0], 16)

    def top_x_window_at(self, x, y):
        """The window under the screen's root that shows at the point."""
        out = subprocess.run(["xdotool", "mousemove", str(x), str(y), "getmouselocation",
                              "--shell"], env=self.env(), stdout=subprocess.PIPE,
                             check=True).stdout.decode()
        return int(dict(line.split("=", 1) for line in out.split())["WINDOW"])

    def x_focus(self):
        out = subprocess.run(["xdotool", "getwindowfocus"], env=self.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        return int(out.strip() or 0)

    def grab(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env(), check=False)

    def end(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if os.path.isdir(self.prefix):
            for flag in ("-k", "-w"):
                subprocess.run([self.wine["KORVAN_WINESERVER"], flag], env=self.env(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.log.close()


def wait_until(what, check, seconds=STEP_S):
    """Until check() gives a true value (returned); a Failure naming what
    was expected and the last value seen otherwise."""
    begun = time.monotonic()
    deadline = begun + seconds
    while True:
        seen = check()
        if seen:
            print("  %s (%.1f s)" % (what, time.monotonic() - begun), flush=True)
            return seen
        if time.monotonic() > deadline:
            raise Failure("%s (seen: %r)" % (what, seen_of(check)))
        time.sleep(0.1)


def wait_and_stay(what, check):
    """Until check() holds, and then that it goes on holding for STAY_S: the
    display may undo a moment later what a step did."""
    wait_until(what, check)
    deadline = time.monotonic() + STAY_S
    while time.monotonic() < deadline:
        if not check():
            raise Failure("%s, but not for long (seen: %r)" % (what, seen_of(check)))
        time.sleep(0.1)


def seen_of(check):
    try:
        return check.last
    except AttributeError:
        return None


def remembered(function):
    """A check that keeps what it saw last for the failure's message."""
    def check():
        value, ok = function()
        check.last = value
        return ok
    check.last = None
    return check


class Run:
    def __init__(self, args, program):
        self.args = args
        self.p = program
        self.shot_number = 0

    def shot(self, name):
        if not self.args.shots:
            return
        self.shot_number += 1
        path = os.path.join(self.args.shots,
                            "%s%02d-%s.png" % (self.p.name, self.shot_number, name))
        self.p.grab(path)
        print("  picture %s" % path, flush=True)

    def frame_x(self):
        return self.p.where(FRAME).xid

    def above_frame(self, *classes):
        """A check: every window of the classes lies above the frame in the
        screen's stacking."""
        xids = {cls: self.p.where(cls).xid for cls in classes}
        frame = self.frame_x()

        def look():
            order = self.p.stacking()
            below = [cls for cls, xid in xids.items() if order.index(xid) > order.index(frame)]
            return ("below the frame: %s" % below if below else "above", not below)
        return remembered(look)

    def stay_above_frame(self, what, *classes):
        """The windows of the classes above the frame, and still so after a
        while: the display may raise the frame over them a moment after the
        step that is checked."""
        wait_and_stay(what, self.above_frame(*classes))

    def covering(self, target, windows):
        """Those of the windows that lie over the target, where they overlap
        it: above it on the screen (the X stacking), or above it in its own
        program's order."""
        order = self.p.stacking()
        if target.xid not in order:
            return ["%r is not on the screen" % target]
        over = ["%r on the screen" % w for w in windows
                if w.xid != target.xid and w.xid in order and
                order.index(w.xid) < order.index(target.xid) and w.overlaps(target)]
        own = [w.xid for w in windows if w.program is target.program]
        if target.xid in own:
            over += ["%r in its program's order" % w for w in windows
                     if w.program is target.program and w.overlaps(target) and
                     own.index(w.xid) < own.index(target.xid)]
        return over

    def on_top(self, what, find, programs, by=None):
        """A check: the window find picks from the programs' shown windows is
        there, and no window of the programs (of the program by, if given)
        covers it."""
        def look():
            windows = [w for program in programs for w in program.shown()]
            target = find(windows)
            if target is None:
                return "%s not shown: %r" % (what, windows), False
            over = self.covering(target, [w for w in windows if by in (None, w.program)])
            return ("%r covered by %s" % (target, over) if over else target), not over
        return remembered(look)

    def stay_on_top(self, what, find, programs, by=None):
        """The window on top, and still so after a while (the frame raises
        its pop-ups a moment after an activation, and on a timer)."""
        check = self.on_top(what, find, programs, by)
        wait_until("%s on top, nothing over it" % what, check)
        deadline = time.monotonic() + STAY_S
        while time.monotonic() < deadline:
            if not check():
                raise Failure("%s on top, but not for long (seen: %r)" % (what, check.last))
            time.sleep(0.1)

    def tool_buttons(self, enabled):
        def look():
            states = [self.p.where(TOOL, b).enabled for b in (TOOL_END_PHASE, TOOL_UNIT_LIST)]
            return states, all(s == enabled for s in states)
        return remembered(look)

    # ---- the steps ----

    def start_game(self):
        p = self.p
        p.start()
        p.probe("wait-ready", START_MS, wait_ms=START_MS)
        # The built-in map's conditions are left; the scenario is opened.
        p.probe("click", 2)
        p.probe("wait-gone", "条件設定", 20000, 2, wait_ms=20000)
        p.probe("command", CMD_OPEN_GAME)
        self.open_scenario()
        self.shot("started")

    def open_scenario(self):
        """The scenario chosen in the Open dialog that is up, its conditions
        accepted, until Blue acts."""
        p = self.p
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        path = "Z:" + os.path.join(p.root, "map", SCENARIO).replace("/", "\\")
        p.probe("set-text", ID_FILE_NAME, path)
        p.probe("click", 1)
        p.probe("wait-dialog", "条件設定", 30000, ID_CONDITIONS_ROW, wait_ms=30000)
        p.probe("click", 1)

        # Blue acts, with no notice up (one of the turn's start is passed
        # over; the look for one does not wait).
        def blue_acts():
            if p.probe("pass", 0, check=False):  # a notice of the turn's start
                return "a notice passed over", False
            seen = [p.hook(q) for q in (HOOK_RUNNING, HOOK_NATION, HOOK_PHASE)]
            return "running, nation, phase: %s" % seen, seen == [1, 1, PHASE_ACTION]
        wait_until("Blue's action phase", remembered(blue_acts), 60)
        if p.hook(HOOK_PARTY, TANK) & 0xFFFF != 20 | (20 << 8):
            raise Failure("Blue's tank is not at (20,20)")

    def hex_frame_pointer(self):
        p = self.p
        p.click_hex(12, 8)  # the frame has the keyboard, the pointer rests on the map

        def resting():
            # Each read after an answer of the program's main thread: no
            # work of its own (and no hourglass) is under way then.
            p.hook(HOOK_PHASE)
            first = read_pointer(p.display)
            time.sleep(0.3)
            p.hook(HOOK_PHASE)
            second = read_pointer(p.display)
            return first, first == second and first.visible()
        rest = remembered(resting)
        wait_until("a pointer resting on the map", rest)
        arrow = rest.last
        before = p.hook(HOOK_HEX_FRAME)
        for flip, switch in ((1, 1 - before), (2, before)):
            p.key("alt+v")
            p.key("f")
            wait_until("the hex frame switched %s (flip %d)" % ("on" if switch else "off", flip),
                       lambda: p.hook(HOOK_HEX_FRAME) == switch)
            wait_until("the pointer on the map as before after flip %d, the mouse not moved" % flip,
                       remembered(lambda: self.pointer_is(arrow)))
            self.shot("hex-frame-%d" % flip)

    def pointer_is(self, wanted):
        seen = read_pointer(self.p.display)
        return seen, seen == wanted

    def popups_above(self):
        p = self.p
        p.click_caption(TOOL)
        wait_until("the tool window active after a click on it",
                   remembered(lambda: (p.active()["active"], p.active()["active"] == TOOL)))
        p.click_hex(20, 20)
        wait_until("the tank selected", lambda: p.hook(HOOK_MOVE_STATE) == 1)
        p.where(COMMAND)
        wait_until("the tool window, the HQ map and the command window above the frame on "
                   "the screen", self.above_frame(TOOL, HQ, COMMAND))
        self.shot("popups-above")
        p.click(COMMAND, COMMAND_CANCEL)
        wait_until("the selection cancelled", lambda: p.hook(HOOK_MOVE_STATE) == 0)

    def tool_opens(self):
        p = self.p
        for button, cls in ((TOOL_UNIT_LIST, UNIT_LIST), (TOOL_WEAPONS, WEAPONS)):
            p.click(TOOL, button)

            def look():
                seen = p.active()
                ok = (seen["foreground"] == FRAME and seen["active"] == FRAME and
                      seen["focus"] == cls and p.x_focus() == self.frame_x())
                return seen, ok
            wait_until("%s opened active, with the keyboard" % cls, remembered(look))
            wait_until("the tool window and the HQ map above the frame with %s open" % cls,
                       self.above_frame(TOOL, HQ))
            self.shot("opened-%d" % button)
            # Closed again by its button.
            p.click(TOOL, button)
            wait_until("%s closed by its button" % cls,
                       lambda: p.where(cls, check=False) is None)

    def maximise(self):
        """The frame maximised by a double click on its caption (once)."""
        p = self.p

        def zoomed():
            frame = p.where(FRAME)
            return frame, frame.left < 0 and frame.right > SCREEN_WIDTH
        if zoomed()[1]:
            return
        frame = p.where(FRAME)
        p.xdotool("mousemove", (frame.left + frame.right) // 2, frame.top + 10,
                  "click", "--repeat", 2, "--delay", 80, 1)
        wait_until("the frame maximised", remembered(zoomed))
        self.stay_above_frame("the tool window and the HQ map above the maximised frame",
                              TOOL, HQ)
        self.shot("maximised")

    def maximised_menu(self):
        p = self.p
        self.maximise()
        # 兵器性能 from the 情報 menu (Alt+I, W), opened and then closed.
        for opened, done in ((True, "opened"), (False, "closed")):
            p.key("alt+i")
            p.key("w")
            wait_until("the weapons window %s from the menu" % done,
                       lambda: (p.where(WEAPONS, check=False) is not None) == opened)
            self.stay_above_frame("the tool window and the HQ map above the maximised frame "
                                  "after 兵器性能 %s from the menu" % done, TOOL, HQ)
            self.shot("menu-weapons-%s" % done)

    def maximised_dialog(self):
        p = self.p
        self.maximise()
        # A game loaded (Ctrl+O, the save question, the Open dialog and the
        # conditions answered; the HQ map has the keyboard afterwards).
        p.key("ctrl+o")
        p.probe("wait-dialog", "*", 20000, ID_DONT_SAVE, wait_ms=20000)
        p.click(DIALOG, ID_DONT_SAVE)
        self.open_scenario()
        # The frame's caption clicked and the unit list opened (Ctrl+U), as a
        # loaded game reopens the windows left open: the map's window is not
        # the active one of the frame. Then questions of the frame answered
        # (the save question, and the Open dialog left with Escape): the
        # keyboard goes back to the unit list, not to the map.
        p.click_caption(FRAME)
        wait_until("the frame active after a click on its caption",
                   remembered(lambda: (p.active()["active"], p.active()["active"] == FRAME)))
        p.key("ctrl+u")
        wait_until("the unit list opened by Ctrl+U",
                   lambda: p.where(UNIT_LIST, check=False) is not None)
        # Dragged by its caption away from the map's corner.
        listed = p.where(UNIT_LIST)
        corner = p.where(MAP)
        x, y = listed.left + 60, listed.top + 8
        dx = max(0, corner.left + 40 - listed.left)
        dy = max(0, corner.top + 40 - listed.top)
        p.xdotool("mousemove", x, y, "mousedown", 1, "sleep", 0.2, "mousemove", x + 10, y + 10,
                  "sleep", 0.2, "mousemove", x + dx, y + dy, "sleep", 0.2, "mouseup", 1)
        wait_until("the unit list dragged away from the map's corner",
                   remembered(lambda: (p.where(UNIT_LIST),
                                       p.where(UNIT_LIST).left >= corner.left + 40 and
                                       p.where(UNIT_LIST).top >= corner.top + 40)))
        p.key("ctrl+o")
        p.probe("wait-dialog", "*", 20000, ID_DONT_SAVE, wait_ms=20000)
        p.click(DIALOG, ID_DONT_SAVE)
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        p.click(DIALOG, ID_FILE_NAME)
        p.key("Escape")
        p.probe("wait-gone", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        wait_until("the frame active after the dialogs",
                   remembered(lambda: (p.active(), p.active()["active"] == FRAME and
                                       p.active()["focus"] not in (MAP, VIEW_FRAME))))
        self.stay_above_frame("the tool window and the HQ map above the maximised frame "
                              "after the dialogs", TOOL, HQ)
        # The first click on the map (its corner, which no window covers now).
        corner = p.where(MAP)
        p.click_at(corner.left + 12, corner.top + 12)
        wait_until("the map with the keyboard after a click on it",
                   remembered(lambda: (p.active()["focus"],
                                       p.active()["focus"] in (MAP, VIEW_FRAME))))
        self.stay_above_frame("the tool window and the HQ map above the maximised frame "
                              "after the first click on the map", TOOL, HQ)
        self.shot("maximised-map-click")
        # The next click meant for フェイズの終了 reaches the tool window.
        p.click(TOOL, TOOL_END_PHASE)
        wait_until("フェイズの終了 clicked over the maximised frame ends Blue's action phase",
                   lambda: p.hook(HOOK_PHASE) != PHASE_ACTION or p.hook(HOOK_NATION) != 1)

    def modal_frozen(self):
        p = self.p
        p.click_hex(12, 8)  # the frame has the keyboard
        p.key("ctrl+o")
        p.probe("wait-dialog", "*", 20000, ID_DONT_SAVE, wait_ms=20000)
        wait_until("the tool buttons frozen under the save question", self.tool_buttons(False))
        p.click(DIALOG, ID_DONT_SAVE)
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        wait_until("the tool buttons frozen under the Open dialog", self.tool_buttons(False))
        self.check_where_the_system_puts_it("the Open dialog")
        self.shot("open-dialog")
        # A person clicks the tool window behind the dialog: nothing happens.
        p.click(TOOL, TOOL_END_PHASE, ready=False)
        p.click(TOOL, TOOL_UNIT_LIST, ready=False)
        # Input is taken in order: once a click back on the dialog has given
        # it the keyboard, whatever the two clicks did has been done.
        p.click(DIALOG, ID_FILE_NAME)
        wait_until("the Open dialog active again after a click on it",
                   remembered(lambda: (p.active()["active"], p.active()["active"] == DIALOG)))
        if p.hook(HOOK_PHASE) != PHASE_ACTION:
            raise Failure("フェイズの終了 behind the Open dialog ended the phase")
        if p.where(UNIT_LIST, check=False) is not None:
            raise Failure("部隊表 behind the Open dialog opened the unit list")
        p.key("Escape")
        p.probe("wait-gone", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        wait_until("the tool buttons back after the Open dialog", self.tool_buttons(True))
        # The quit question, after the save question, freezes them too.
        p.key("alt+F4")
        p.probe("wait-dialog", "*", 20000, ID_DONT_SAVE, wait_ms=20000)
        p.click(DIALOG, ID_DONT_SAVE)
        p.probe("wait-dialog", "*", 20000, ID_NO, wait_ms=20000)
        wait_until("the tool buttons frozen under the quit question", self.tool_buttons(False))
        p.click(DIALOG, ID_NO)
        p.probe("wait-gone", "*", 20000, ID_NO, wait_ms=20000)
        wait_until("the tool buttons back after the quit question", self.tool_buttons(True))
        if p.hook(HOOK_PHASE) != PHASE_ACTION or p.hook(HOOK_INVARIANTS) != 1:
            raise Failure("the game changed behind the dialogs")

    def shift_dialog(self):
        p = self.p
        p.click_hex(12, 8)
        # Held as a person holds them: the map sees Shift go down (and hides
        # its labels), S opens the dialog, the keys are let go over it.
        p.xdotool("keydown", "shift", "ctrl")
        wait_until("the map holding Shift while it is pressed",
                   lambda: p.hook(HOOK_SHIFT) == 1)
        p.xdotool("key", "s")
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        p.xdotool("keyup", "ctrl", "shift")
        wait_until("Shift not held by the map while the Save As dialog is up",
                   remembered(lambda: (p.hook(HOOK_SHIFT), p.hook(HOOK_SHIFT) == 0)))
        self.check_where_the_system_puts_it("the Save As dialog")
        self.shot("save-dialog")
        p.click(DIALOG, ID_FILE_NAME)
        p.key("Escape")
        p.probe("wait-gone", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        wait_until("the tool buttons back after the Save As dialog", self.tool_buttons(True))

    def check_where_the_system_puts_it(self, what):
        # The system opens a file dialog at its owner's corner, over the
        # frame's menu bar; the program does not move it.
        dialog = self.p.where(DIALOG)
        client = self.p.where(CLIENT)
        if not dialog.top < client.top:
            raise Failure("%s at %r, moved into the frame's client area %r" % (what, dialog, client))

    def battle_on_top(self):
        """An attack with the HQ map and the tool window at their first
        places: the prediction and then the battle scene lie on top, nothing
        of the program over them."""
        p = self.p
        self.order_attack()

        def prediction(windows):
            return next((w for w in windows if w.cls == DIALOG and w.title == PREDICTION_TITLE),
                        None)
        self.stay_on_top("the battle prediction", prediction, [p])
        self.shot("prediction")
        p.click(DIALOG, ID_BATTLE_OK)

        # The scene closes by itself a few seconds after it opens: it is
        # looked at as long as it is up.
        def scene(windows):
            return next((w for w in windows if w.cls == DIALOG and
                         w.title != PREDICTION_TITLE and w.width() >= SCENE_WIDTH), None)
        # Looked at until it lies on top (a moment after it shows, once
        # the program has put its windows in order), then as long as it is up.
        looks, on_top, last = 0, False, None
        deadline = time.monotonic() + STEP_S
        while True:
            windows = p.shown()
            target = scene(windows)
            if target is None:
                if on_top:
                    break
                if last is not None or time.monotonic() > deadline:
                    raise Failure("the battle scene never on top, nothing over it (seen: %s)"
                                  % (last or "no scene: %r" % windows))
                time.sleep(0.1)
                continue
            over = self.covering(target, windows)
            looks += 1
            if looks == 1 or (over and on_top):
                self.shot("battle-scene")
            if over:
                last = "%r covered by %s" % (target, over)
                if on_top:
                    raise Failure("the battle scene on top, but not for long (seen: %s)" % last)
            on_top = on_top or not over
            time.sleep(0.1)
        print("  the battle scene on top, nothing over it, in %d looks" % looks, flush=True)

        self.wait_battle_over()

    def order_attack(self):
        """Blue's tank moved beside Red's infantry and its attack ordered by
        clicks, until the prediction is up."""
        p = self.p
        wait_until("the HQ map open", lambda: p.where(HQ, check=False) is not None)
        self.shot("places")
        p.click_hex(20, 20)
        wait_until("the tank selected", lambda: p.hook(HOOK_MOVE_STATE) == 1)
        p.click_hex(22, 20)
        wait_until("the tank moved beside Red's infantry", lambda: p.hook(HOOK_MOVE_STATE) == 2)
        p.click(COMMAND, COMMAND_BATTLE)
        p.click_hex(23, 20)
        p.probe("wait-dialog", PREDICTION_TITLE, 20000, ID_BATTLE_OK, wait_ms=20000)

    def wait_battle_over(self):
        p = self.p

        def battle_over():
            p.probe("pass", 0, check=False)  # the battle's result, when one is shown
            return p.hook(HOOK_MOVE_STATE) == 0 and not p.probe("dialogs")
        wait_until("the battle over", battle_over)

    def two_programs(self, other):
        """Two programs on one display, each in a prefix of its own (its own
        Wine server), each frame under the other's pop-ups: the one brought
        forward by a click on its caption shows over every window of the
        other where they overlap, and a click where the other's HQ map lies
        reaches it."""
        a, b = self.p, other.p
        self.start_game()
        # The first program's attack played through (its prediction and
        # battle scene): its frame is activated again after each.
        self.order_attack()
        a.click(DIALOG, ID_BATTLE_OK)
        self.wait_battle_over()
        other.start_game()
        for front, back, run in ((b, a, other), (a, b, self), (b, a, other)):
            if front.active()["active"] != FRAME:
                self.click_uncovered_caption(front, back)
            wait_until("program %s in front" % front.name,
                       remembered(lambda: (front.active(), front.active()["active"] == FRAME and
                                           back.active()["active"] == "-")))
            self.stay_in_front(front, back)
            run.shot("%s-in-front" % front.name)
        # A click on the second's map where the first's HQ map lies.
        hq, map_b = a.where(HQ), b.where(MAP)
        others = [w for w in b.shown() if w.cls != FRAME]
        top, bottom = max(hq.top, map_b.top) + 30, min(hq.bottom, map_b.bottom)
        left, right = max(hq.left, map_b.left) + 10, min(hq.right, map_b.right) - 10
        points = [(x, y) for y in range(top, bottom, 10) for x in range(left, right, 10)
                  if not any(w.contains(x, y) for w in others)]
        if not points:
            raise Failure("no place of the second's map %r under the first's HQ map %r"
                          % (map_b, hq))
        a.click_at(*points[len(points) // 2])
        wait_until("the click where the first's HQ map lies reaching the second's map",
                   remembered(lambda: ((a.active(), b.active()),
                                       a.active()["active"] == "-" and
                                       b.active()["focus"] in (MAP, VIEW_FRAME))))
        self.stay_in_front(b, a)

    def stay_in_front(self, front, back):
        """Where a window of back overlaps front's frame, a window of front
        shows, and still so after a while."""
        def look():
            windows = front.shown() + back.shown()
            frame = next(w for w in windows if w.program is front and w.cls == FRAME)
            mine = {front.top_x_window(w.xid) for w in windows if w.program is front}
            wrong = []
            for w in windows:
                if w.program is not back or not w.overlaps(frame):
                    continue
                x = (max(w.left, frame.left) + min(w.right, frame.right)) // 2
                y = (max(w.top, frame.top) + min(w.bottom, frame.bottom)) // 2
                if front.top_x_window_at(x, y) not in mine:
                    wrong.append("%r at (%d,%d)" % (w, x, y))
            # Made topmost, a window would lie over every other program's
            # on a desktop; only the command window is so made.
            topmost = ["%s:%s" % (program.name, line.split()[0])
                       for program in (front, back) for line in program.probe("order")
                       if line.split()[1:3] == ["1", "1"] and line.split()[0] != COMMAND]
            if topmost:
                return "topmost: %s" % topmost, False
            overlapping = any(w.program is back and w.overlaps(frame) for w in windows)
            if not overlapping:
                return "no window of %s over %s's frame to look at" % (back.name, front.name), False
            return ("over %s: %s" % (front.name, wrong) if wrong else "in front"), not wrong
        wait_and_stay("program %s's windows shown over every window of %s" % (front.name, back.name),
                      remembered(look))

    def click_uncovered_caption(self, program, other):
        """A click on the program's caption where no window of the other
        program and no pop-up of its own lies."""
        windows = program.shown() + other.shown()
        frame = next(w for w in windows if w.program is program and w.cls == FRAME)
        others = [w for w in windows if w is not frame]
        y = frame.top + 8
        for x in range(frame.left + 40, frame.right - 30, 10):
            if not any(w.contains(x, y) for w in others):
                program.click_at(x, y)
                return
        raise Failure("no free place on the caption of %r (%r)" % (frame, others))

    def quit(self):
        p = self.p
        p.probe("quit", QUIT_MS, check=False, wait_ms=QUIT_MS)
        try:
            return p.proc.wait(timeout=QUIT_MS / 1000.0)
        except subprocess.TimeoutExpired:
            return None


def program_test_arguments(description, steps):
    """The command line of a real-input test of one tree: the tree, the
    probe, the steps (of those given) and the work folder."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--tree", required=True, help="the ready-to-run tree (dist/)")
    parser.add_argument("--probe", required=True, help="korvan_probe.exe")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), help="the source tree (for the test scenario)")
    parser.add_argument("--shots", help="folder of pictures of each step")
    parser.add_argument("--work", help="a new work folder (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--steps", default=",".join(steps),
                        help="the steps after the start, comma-separated (default: all)")
    args = parser.parse_args()
    unknown = set(args.steps.split(",")) - set(steps)
    if unknown:
        parser.error("unknown steps: %s" % sorted(unknown))
    return args


def open_program_test(name, args):
    """What a real-input test needs before its programs start: Wine and the
    X tools, the tree's program, the work folder and a virtual display of
    its own. (wine, work, xlog, display_proc, display), or None when
    something is missing (said on standard error)."""
    wine = wine_settings()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo") if not shutil.which(tool)]
    if not all(wine.values()) or missing:
        print("%s: Wine (tools/setup.sh) or %s is missing" % (name, missing), file=sys.stderr)
        return None
    args.tree = os.path.abspath(args.tree)
    args.probe = os.path.abspath(args.probe)
    if not os.path.exists(os.path.join(args.tree, "korvan", "korvan.exe")):
        print("%s: no korvan.exe in %s" % (name, args.tree), file=sys.stderr)
        return None
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    work = args.work or tempfile.mkdtemp(prefix=name.replace("_test", "_"))
    os.makedirs(work, exist_ok=True)
    xlog = open(os.path.join(work, "xvfb.log"), "wb")
    display_proc, display = start_display(xlog)
    return wine, work, xlog, display_proc, display


def main():
    args = program_test_arguments(__doc__.split("\n\n")[0], STEPS + PLACE_STEPS)
    opened = open_program_test("window_input_test", args)
    if opened is None:
        return 2
    wine, work, xlog, display_proc, display = opened
    chosen = args.steps.split(",")
    program = Program(args, wine, work, display)
    first = Program(args, wine, work, display, "A", PLACES_SETTINGS % FIRST_FRAME)
    run, first_run = Run(args, program), Run(args, first)
    all_runs = [run, first_run]
    runs = []
    code = 1
    started = time.monotonic()
    try:
        parts = []
        if any(name in chosen for name in STEPS):
            parts.append([(run, "start", run.start_game)] +
                         [(run, name, getattr(run, name.replace("-", "_")))
                          for name in STEPS if name in chosen])
        if "battle-on-top" in chosen:
            parts.append([(first_run, "start", first_run.start_game),
                          (first_run, "battle-on-top", first_run.battle_on_top)])
        if "two-programs" in chosen:
            # On the same display, once the programs before have ended.
            c = Program(args, wine, work, display, "C", PLACES_SETTINGS % FIRST_FRAME)
            d = Program(args, wine, work, display, "D", PLACES_SETTINGS % SECOND_FRAME)
            c_run, d_run = Run(args, c), Run(args, d)
            all_runs += [c_run, d_run]
            parts.append([(c_run, "two-programs", lambda: c_run.two_programs(d_run))])
        exit_codes = []
        for part in parts:
            for owner, name, step in part:
                for each in ([owner] + ([d_run] if name == "two-programs" else [])):
                    if each not in runs:
                        each.p.prepare()
                        runs.append(each)
                print("step %s" % name, flush=True)
                step()
                print("step %s passed (%.1f s)" % (name, time.monotonic() - started), flush=True)
            # The part's programs end as a person ends them.
            for owner in runs:
                if owner.p.proc is not None and owner.p.proc.poll() is None:
                    exit_code = owner.quit()
                    print("exit code%s: %s" % (" of " + owner.p.name if owner.p.name else "",
                                               exit_code), flush=True)
                    exit_codes.append(exit_code)
        code = 0 if all(c == 0 for c in exit_codes) else 1
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        for owner in runs:
            owner.shot("failure")
    finally:
        for owner in all_runs:
            owner.p.end()
        display_proc.terminate()
        display_proc.wait()
        xlog.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("window_input_test: %s (%.1f s)" % ("passed" if code == 0 else "FAILED",
                                               time.monotonic() - started), flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main())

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

Exit code 0 when every step passed, 1 on a failure (what was expected and
what was seen), 2 when Wine, Xvfb, xdotool or the tree is missing.
"""
import argparse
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

FRAME, TOOL, HQ = "ZrMainFrameWinClass", "ZrToolWinClass", "ZrHQWinClass"
MAP, COMMAND, CLIENT = "ZrViewMapClass", "ZrCommandWinClass", "MDIClient"
VIEW_FRAME = "ZrViewFrameWinClass"
UNIT_LIST, WEAPONS = "ZrPartyWinClass", "ZrWeaponWinClass"
DIALOG = "#32770"
CMD_OPEN_GAME = 2003
TOOL_UNIT_LIST, TOOL_WEAPONS, TOOL_END_PHASE = 3102, 3111, 3113
COMMAND_CANCEL = 20046
ID_FILE_NAME, ID_CONDITIONS_ROW, ID_DONT_SAVE, ID_NO = 1148, 3010, 20004, 7
HOOK_INVARIANTS, HOOK_PHASE, HOOK_NATION, HOOK_PARTY = 1, 5, 6, 7
HOOK_HEX_POINT, HOOK_RUNNING, HOOK_MOVE_STATE, HOOK_SHIFT = 8, 10, 11, 13
PHASE_ACTION = 4
TANK = 0  # Blue's tank, party 0, at (20, 20)
STEPS = ["popups-above", "tool-opens", "modal-frozen", "shift-dialog", "maximised-menu",
         "maximised-dialog"]
SCREEN_WIDTH = 1024  # the virtual display's (start_display)
STAY_S = 2  # how long windows that should stay above are watched


class Where(ProbeWhere):
    """A window as korvan_probe's where prints it, with the tests of
    stacking this test needs."""

    def __repr__(self):
        return "(%d,%d)-(%d,%d)" % (self.left, self.top, self.right, self.bottom)


class Program:
    def __init__(self, args, wine, work, display):
        self.args = args
        self.wine = wine
        self.root = os.path.join(work, "tree")
        self.folder = os.path.join(self.root, "korvan")
        self.prefix = os.path.join(work, "prefix")
        self.display = display
        self.proc = None
        self.log = open(os.path.join(work, "korvan.log"), "wb")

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
            ini.write(SETTINGS)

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
        path = os.path.join(self.args.shots, "%02d-%s.png" % (self.shot_number, name))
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
        check = self.above_frame(*classes)
        wait_until(what, check)
        deadline = time.monotonic() + STAY_S
        while time.monotonic() < deadline:
            if not check():
                raise Failure("%s, but not for long (seen: %r)" % (what, check.last))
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

    def quit(self):
        p = self.p
        p.probe("quit", QUIT_MS, check=False, wait_ms=QUIT_MS)
        try:
            return p.proc.wait(timeout=QUIT_MS / 1000.0)
        except subprocess.TimeoutExpired:
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", required=True, help="the ready-to-run tree (dist/)")
    parser.add_argument("--probe", required=True, help="korvan_probe.exe")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), help="the source tree (for the test scenario)")
    parser.add_argument("--shots", help="folder of pictures of each step")
    parser.add_argument("--work", help="a new work folder (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--steps", default=",".join(STEPS),
                        help="the steps after the start, comma-separated (default: all)")
    args = parser.parse_args()
    unknown = set(args.steps.split(",")) - set(STEPS)
    if unknown:
        parser.error("unknown steps: %s" % sorted(unknown))

    wine = wine_settings()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo") if not shutil.which(tool)]
    if not all(wine.values()) or missing:
        print("window_input_test: Wine (tools/setup.sh) or %s is missing" % missing,
              file=sys.stderr)
        return 2
    args.tree = os.path.abspath(args.tree)
    args.probe = os.path.abspath(args.probe)
    if not os.path.exists(os.path.join(args.tree, "korvan", "korvan.exe")):
        print("window_input_test: no korvan.exe in %s" % args.tree, file=sys.stderr)
        return 2
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    work = args.work or tempfile.mkdtemp(prefix="window_input_")
    os.makedirs(work, exist_ok=True)
    xlog = open(os.path.join(work, "xvfb.log"), "wb")
    display_proc, display = start_display(xlog)
    program = Program(args, wine, work, display)
    run = Run(args, program)
    code = 1
    started = time.monotonic()
    try:
        program.prepare()
        chosen = args.steps.split(",")
        steps = [("start", run.start_game)] + [(name, getattr(run, name.replace("-", "_")))
                                               for name in STEPS if name in chosen]
        for name, step in steps:
            print("step %s" % name, flush=True)
            step()
            print("step %s passed (%.1f s)" % (name, time.monotonic() - started), flush=True)
        exit_code = run.quit()
        print("exit code: %s" % exit_code, flush=True)
        code = 0 if exit_code == 0 else 1
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        run.shot("failure")
    finally:
        program.end()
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

#!/usr/bin/env python3
"""A network game between two real programs on one machine: korvan.exe from
the ready-to-run tree, started twice under Wine, a host and a guest, each in
its own copy of the Wine prefix (its own wineserver: the program runs once
per machine, and the mutex that keeps it so belongs to one server) and its
own copy of the program folder (each writes its own "temp.qem" and "kvwin.ini"), on its
own virtual display. Both are driven only by the messages a person's clicks
send, through korvan_probe:

  net_program_test.py --tree DIST --probe korvan_probe.exe [--shots FOLDER]
                      [--work NEW_FOLDER] [--keep] [--until STAGE]

The host hosts a battlefield (menu 40010, connection dialog 10005 with the
TCP/IP line, battlefield name 503) and waits (接続待ち); the guest joins
(menu 40011, connection dialog, the host's address and port, ホスト選択 with
its search and 決定) and is listed on the host; the host's 決定 leads to the
map choice, the map goes to the guest, and both reach the game conditions of
the network form, where each chooses its nation in turn (the guest with real
clicks at a person's pace on its participation list and its lines: its
player's, that line again, the computer's, its player's once more) and the host
starts the battle; both reach the first turn, each ends its turn in turn with the
same game on both machines (compared once both wait for a person: the test
hook tells what each program waits for, and a program in the turn-start
wait is brought forward by a click on its title bar, as its person would; in the first turn each orders a party in the
production dialog; in the second each selects it with real clicks, XTest by
xdotool, on the map and in the party picker when it opens, and its command
window must lie on top of that player's screen, over the main frame, where
its キャンセル is clicked), a chat line typed on one side is shown on the
other and the answer on the first. Then the network game ends as a player
ends it: the guest closes its game (閉じる, without saving): the host sees
the player leave, the guest's nation goes to the computer and the host's game
goes on through it; the host closes its game too. A second game is set up
the same way, and this time the host closes its game: the guest sees the
host leave and its game closes. After each close the machine is back in a
local game (新規 and 開く enabled, no chat, its session closed) with no
dialog left open. Both programs end cleanly (exit code 0, nothing left
running in either prefix).

Stages (--until ends the run cleanly after one): hosted, joined, listed,
map-sent, conditions, started, turns, chat, guest-leaves, host-closes,
second-game, host-leaves. With --shots, a picture of both displays side by
side is saved at each stage. Exit code 0 when every stage asked for passed,
1 on a failure (what was expected, and the probe's output), 2 on a usage
error or when Wine, Xvfb, xdotool, xwininfo or the tree is missing.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

STAGES = ["hosted", "joined", "listed", "map-sent", "conditions", "started", "turns", "chat",
          "guest-leaves", "host-closes", "second-game", "host-leaves"]
STEP_MS = 60000  # what any one step of the set-up may take (a busy machine)
QUIT_MS = 60000
SETTLE_S = 30  # what the prefix's server may take to end after the program
SHOT_PAUSE_S = 1.0
MAP = "duel.qem"  # two nations: one each

# Window and control ids of the program (resources/ui/).
CMD_END_PHASE, CMD_CHAT, CMD_HOST, CMD_JOIN = 2014, 40007, 40010, 40011
ID_CONNECTIONS = 3560
ID_BATTLEFIELD = 3610
ID_HOST_ADDRESS, ID_HOST_PORT = 1301, 1302
ID_NET_LIST, ID_NET_STATUS, ID_SEARCH = 3061, 3060, 3
ID_FILE_NAME = 1148  # the common open dialog's file name box
ID_NET_START = 20001
ID_CHAT_LIST, ID_CHAT_TEXT, ID_CHAT_SEND = 3062, 3068, 3069
FIRST_ROW, ROW_STEP = 3012, 12  # the conditions rows: participation is offset 0
HOOK_INVARIANTS, HOOK_TURN, HOOK_PHASE, HOOK_NATION = 1, 4, 5, 6
HOOK_FUNDS, HOOK_RUNNING = 9, 10
HOOK_MENU, HOOK_LOCAL, HOOK_CONTROLLER, HOOK_SESSION = 14, 15, 16, 17
CMD_NEW, CMD_OPEN, CMD_CLOSE_GAME = 2002, 2003, 2009
ID_DONT_SAVE = 20004  # the save question's "don't save"
CONTROLLER_COMPUTER, CONTROLLER_NETWORK = 3, 5  # network: 5 + the player's slot
SESSION_IN_GAME = (3, 4)  # the conditions went out, or the game runs
NOTICE_TITLE = "Korvan Ⅱ"  # the player-left notice (a window of its own, 3 s)
LEAVE_MS = 60000  # what a close, a notice or the computer's turn may take
HOOK_AWAITS = 18  # 0 moving on by itself, 1 a person's order, 2 the turn-start wait
AWAITS_PERSON, AWAITS_RETURN = 1, 2
MAIN_FRAME_CLASS = "ZrMainFrameWinClass"
HOOK_PARTY, HOOK_HEX_POINT, HOOK_MOVE_STATE = 7, 8, 11
PHASE_ACTION = 4
FRAME_CLASS, MAP_CLASS, COMMAND_CLASS = "ZrMainFrameWinClass", "ZrViewMapClass", "ZrCommandWinClass"
MENU_CLASS = "#32768"  # the party picker's menu
COMBO_LIST_CLASS = "ComboLBox"  # the open list of a drop-down list
COMMAND_CANCEL = 20046
PHASE_PRODUCTION = 5
ID_PRODUCTION_CANDIDATES, ID_PRODUCTION_ADD, ID_PRODUCTION_OK = 24005, 20011, 20001
PRODUCTION_TITLE = "生　産"
ARMY_BASE = {1: (17, 37), 2: (30, 10)}  # each nation's army base on the map

CONNECT_LINE = "ＴＣＰ"  # "ＴＣＰ／ＩＰ接続"
HOST_TITLE = "ネットワークゲーム送信側"
GUEST_TITLE = "ネットワークゲーム受信側"
ADDRESS_TITLE = "接続先の指定"
SELECT_TITLE = "ホスト選択"
WAIT_TITLE = "接続待ち"
CONDITIONS_TITLE = "条件設定"
ALL_CHOSEN = "全員の設定が終了しました"
YOUR_TURN = "さん参加国を選択してください"
TO_BATTLE = "戦場へ"
COMPUTER_LINE = "ｺﾝﾋﾟｭｰﾀ"
CHAT_TITLE = "チャット"
MAP_FRAME_CLASS = "ZrViewFrameWinClass"
# A person's pace with the mouse: the pointer travels in steps, rests before
# pressing, holds the button; an open list is read before its line is clicked.
PERSON_STEPS, PERSON_STEP_S, PERSON_REST_S, PERSON_HOLD_S = 8, 0.03, 0.3, 0.1
PERSON_READS_S = 1.5


class Failure(Exception):
    pass


class Where:
    """A window as korvan_probe's where prints it: its handle, its X window
    and its screen rectangle."""

    def __init__(self, line):
        values = [int(v) for v in line.split()]
        self.hwnd, self.xid = values[0], values[1]
        self.left, self.top, self.right, self.bottom = values[2:6]
        self.enabled = values[6] == 1

    def centre(self):
        return (self.left + self.right) // 2, (self.top + self.bottom) // 2


def copy_prefix(base, to):
    """Copies a Wine prefix that other tests may be using meanwhile: the
    users' temporary folders (their scratch files come and go) are made empty,
    and a file that vanishes during the copy is left out."""
    def skip_temp(folder, names):
        parent = os.path.basename(os.path.dirname(folder)).lower()
        return [n for n in names if n.lower() == "temp" and parent == "users"]

    try:
        shutil.copytree(base, to, symlinks=True, ignore=skip_temp)
    except shutil.Error as error:
        real = [e for e in error.args[0] if os.path.exists(e[0])]
        if real:
            raise
    users = os.path.join(to, "drive_c", "users")
    for user in os.listdir(users) if os.path.isdir(users) else []:
        if os.path.isdir(os.path.join(users, user)) and not os.path.islink(os.path.join(users, user)):
            os.makedirs(os.path.join(users, user, "Temp"), exist_ok=True)


def wine_settings():
    """The Wine of the project's set-up (tools/setup.sh): the variables of
    wine.env, from the environment when ctest or test.sh set them."""
    names = ["KORVAN_WINE", "KORVAN_WINESERVER", "KORVAN_WINEPREFIX"]
    found = {name: os.environ.get(name) for name in names}
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                         "korvan", "wine.env")
    if not all(found.values()) and os.path.exists(cache):
        with open(cache) as source:
            for line in source:
                key, _, value = line.strip().partition("=")
                if key in names and not found[key]:
                    found[key] = value
    return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_display(log):
    """A virtual display of its own; (process, ":n")."""
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stdout=log,
                            stderr=subprocess.STDOUT)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as source:
        while not number.endswith(b"\n"):
            piece = source.read(1)
            if not piece:
                break
            number += piece
    if not number.strip():
        proc.kill()
        raise Failure("Xvfb did not start")
    return proc, ":" + number.decode().strip()


class Program:
    """One korvan.exe in its own prefix, folder and display, and the probe
    that drives it (run in the same prefix, so it sees the program's
    windows)."""

    def __init__(self, name, args, wine, work, display):
        self.name = name
        self.args = args
        self.wine = wine
        self.root = os.path.join(work, name)
        self.folder = os.path.join(self.root, "korvan")
        self.prefix = os.path.join(work, "prefix-" + name)
        self.display = display
        self.proc = None
        self.log = open(os.path.join(work, name + ".log"), "wb")

    def env(self):
        env = dict(os.environ)
        env.update({"WINEPREFIX": self.prefix, "WINEDEBUG": "-all", "DISPLAY": self.display,
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LANG": "ja_JP.UTF-8",
                    "LC_ALL": "ja_JP.UTF-8", "KORVAN_TEST_HOOK": "1"})
        for name in ("KORVAN_NET_ADDRESS", "KORVAN_NET_PORT"):
            env.pop(name, None)
        return env

    def prepare(self, tree, base_prefix, port):
        shutil.copytree(tree, self.root)
        # A copy of the prefix, so that this program gets its own wineserver.
        copy_prefix(base_prefix, self.prefix)
        # The port of the host's sessions and of the guest's prompt.
        with open(os.path.join(self.folder, "kvwin.ini"), "w", encoding="ascii") as ini:
            ini.write("[Network]\r\nHostAddress=127.0.0.1\r\nPort=%d\r\n" % port)

    def start(self):
        self.proc = subprocess.Popen([self.wine["KORVAN_WINE"], "korvan.exe"], cwd=self.folder,
                                     env=self.env(), stdout=self.log, stderr=subprocess.STDOUT)

    def probe(self, *args, check=True, wait=None):
        """Runs korvan_probe; its output lines. A failed step raises unless
        check is off (then None)."""
        command = [self.wine["KORVAN_WINE"], self.args.probe] + [str(a) for a in args]
        limit = (wait or STEP_MS) / 1000.0 + 30
        try:
            done = subprocess.run(command, env=self.env(), stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("%s: korvan_probe %s did not return" % (self.name, " ".join(command[2:])))
        out = done.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
        shown = " ".join(str(a) for a in args)
        print("  %s: probe %s -> %d %s" % (self.name, shown, done.returncode, out[:6]),
              flush=True)
        if done.returncode != 0:
            if check:
                raise Failure("%s: korvan_probe %s failed (%d): %s"
                              % (self.name, shown, done.returncode, out))
            return None
        return out

    def wait_dialog(self, title, control=0, wait=STEP_MS):
        return self.probe("wait-dialog", title, wait, control, wait=wait)

    def click(self, control, wait=STEP_MS):
        return self.probe("click", control, wait, wait=wait)

    def pick_line(self, control, text, wait=STEP_MS):
        index = int(self.probe("wait-list", control, text, wait, wait=wait)[0])
        self.probe("select", control, index, wait, wait=wait)
        return index

    def hook(self, question, argument=0):
        return int(self.probe("hook", question, argument)[0])

    def text(self, control):
        """The control's text; "" while its dialog is not there (a dialog
        being remade between two polls)."""
        out = self.probe("text", control, check=False)
        return out[0] if out else ""

    def come_back(self):
        """Brings the program forward as its person does when its title
        flashes at the start of a turn: a click on the main frame's title
        bar (real input on its display)."""
        frame = Where(self.probe("where", MAIN_FRAME_CLASS, 0, STEP_MS)[0])
        subprocess.run(["xdotool", "mousemove", str(frame.centre()[0]), str(frame.top + 8), "click", "1"],
                       env=self.env(), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def grab(self):
        from PIL import ImageGrab
        return ImageGrab.grab(xdisplay=self.display)

    def where(self, cls, control=0, check=True):
        out = self.probe("where", cls, control, check=check)
        return Where(out[0]) if out else None

    # ---- real input and the screen, as a person meets them ----

    def click_at(self, x, y):
        """A real click (XTest, by xdotool) on this program's display."""
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env(),
                       check=True, stdout=subprocess.DEVNULL)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL)

    def pointer(self):
        """Where the pointer is on this program's display."""
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def click_as_a_person(self, x, y):
        """A real click at a person's pace: the pointer travels there in small
        steps, rests a moment, and the button is held about 100 ms."""
        start_x, start_y = self.pointer()
        steps = PERSON_STEPS
        for step in range(1, steps + 1):
            self.xdotool("mousemove", start_x + (x - start_x) * step // steps,
                         start_y + (y - start_y) * step // steps)
            time.sleep(PERSON_STEP_S)
        time.sleep(PERSON_REST_S)
        self.xdotool("mousedown", 1)
        time.sleep(PERSON_HOLD_S)
        self.xdotool("mouseup", 1)

    def stacking(self):
        """The X windows of this display from the top of the stacking down."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env(),
                             stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "replace")
        return [int(line.split()[0], 16) for line in out.splitlines()
                if line.split() and line.split()[0].startswith("0x")]

    def quit(self):
        """Ends the program as a person does; its exit code."""
        if self.proc is None:
            return None
        if self.proc.poll() is None:
            self.probe("quit", QUIT_MS, check=False, wait=QUIT_MS)
        try:
            code = self.proc.wait(timeout=QUIT_MS / 1000.0)
        except subprocess.TimeoutExpired:
            code = None
        return code

    def settle(self):
        """True when nothing runs in this program's prefix any more once it
        has ended (a crash dialog would keep the prefix's server up)."""
        try:
            subprocess.run([self.wine["KORVAN_WINESERVER"], "-w"], env=self.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=SETTLE_S)
            return True
        except subprocess.TimeoutExpired:
            return False

    def end(self):
        """Leaves nothing running: the program, then this prefix's server."""
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        env = self.env()
        if os.path.isdir(self.prefix):
            subprocess.run([self.wine["KORVAN_WINESERVER"], "-k"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run([self.wine["KORVAN_WINESERVER"], "-w"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.log.close()


class Run:
    """The two programs and their displays."""

    def __init__(self, args, wine, work):
        self.args = args
        self.wine = wine
        self.work = work
        self.displays = []
        self.shot_number = 0
        self.xlog = open(os.path.join(work, "xvfb.log"), "wb")
        self.host = self.guest = None

    def make_programs(self):
        self.host = Program("host", self.args, self.wine, self.work, self.new_display())
        self.guest = Program("guest", self.args, self.wine, self.work, self.new_display())

    def new_display(self):
        proc, name = start_display(self.xlog)
        self.displays.append(proc)
        return name

    def shot(self, stage):
        """Both displays side by side, the host on the left."""
        if not self.args.shots:
            return
        try:
            from PIL import Image
        except ImportError:
            print("  no picture: this Python has no PIL", flush=True)
            return
        # A moment for both to repaint what the last step changed.
        time.sleep(SHOT_PAUSE_S)
        left, right = self.host.grab(), self.guest.grab()
        both = Image.new("RGB", (left.width + right.width + 8, max(left.height, right.height)),
                         (255, 255, 255))
        both.paste(left, (0, 0))
        both.paste(right, (left.width + 8, 0))
        self.shot_number += 1
        path = os.path.join(self.args.shots, "%02d-%s.png" % (self.shot_number, stage))
        both.save(path)
        print("  picture %s" % path, flush=True)

    def end(self):
        for program in (self.host, self.guest):
            if program is not None:
                program.end()
        for proc in self.displays:
            proc.terminate()
            proc.wait()
        self.xlog.close()


def start_programs(run):
    run.make_programs()
    port = free_port()
    for program in (run.host, run.guest):
        program.prepare(run.args.tree, run.wine["KORVAN_WINEPREFIX"], port)
        program.start()
    for program in (run.host, run.guest):
        # The start-up game's conditions dialog is left: no game runs, the
        # network commands are open.
        program.probe("wait-ready", 90000, wait=90000)
        program.click(2)
        program.probe("wait-gone", CONDITIONS_TITLE, STEP_MS, 2)
    return port


def stage_hosted(run):
    host = run.host
    host.probe("command", CMD_HOST)
    host.wait_dialog(HOST_TITLE, ID_CONNECTIONS)
    host.pick_line(ID_CONNECTIONS, CONNECT_LINE)
    host.click(1)
    host.wait_dialog(HOST_TITLE, ID_BATTLEFIELD)
    host.probe("set-text", ID_BATTLEFIELD, "砂漠の対戦場")
    host.click(1)
    host.wait_dialog(WAIT_TITLE, ID_NET_LIST)
    # The free lines until the first player list arrives (with a guest).
    host.probe("wait-list", ID_NET_LIST, "Ｎｏ．4：space", STEP_MS)


def stage_joined(run, port):
    guest = run.guest
    guest.probe("command", CMD_JOIN)
    guest.wait_dialog(GUEST_TITLE, ID_CONNECTIONS)
    guest.pick_line(ID_CONNECTIONS, CONNECT_LINE)
    guest.click(1)
    guest.wait_dialog(ADDRESS_TITLE, ID_HOST_PORT)
    if guest.text(ID_HOST_ADDRESS) != "127.0.0.1":
        raise Failure("guest: the address prompt does not offer 127.0.0.1")
    guest.probe("set-text", ID_HOST_PORT, port)
    guest.click(1)
    guest.wait_dialog(SELECT_TITLE, ID_SEARCH)
    guest.click(ID_SEARCH)
    guest.pick_line(ID_NET_LIST, "砂漠の対戦場")
    guest.click(1)
    guest.wait_dialog(WAIT_TITLE, ID_NET_LIST)


def stage_listed(run):
    # Both see both players; only then is the host's 決定 enabled.
    for program in (run.host, run.guest):
        program.probe("wait-list", ID_NET_LIST, "｜－Ｎｏ．2：", STEP_MS)
        program.probe("wait-list", ID_NET_LIST, "ホ－Ｎｏ．1：", STEP_MS)
    run.guest.probe("wait-dialog", WAIT_TITLE, STEP_MS, ID_NET_STATUS)


def stage_map_sent(run):
    host, guest = run.host, run.guest
    host.click(1)
    host.wait_dialog("*", ID_FILE_NAME)
    guest_status = guest.text(ID_NET_STATUS)
    path = "Z:" + os.path.join(host.root, "map", MAP).replace("/", "\\")
    host.probe("set-text", ID_FILE_NAME, path)
    run.shot("map-choice")
    host.click(1)
    print("  guest status while the host chooses: %s" % guest_status, flush=True)
    # Once every guest has acknowledged the file, the host's start message
    # ends the guest's wait; the guest's copy ("temp.qem" in its program
    # folder) is as long as the host's map (the loader may mend a few bytes).
    guest.probe("wait-gone", WAIT_TITLE, 60000, ID_NET_LIST, wait=60000)
    received = os.path.join(guest.folder, "temp.qem")
    sent = os.path.join(host.root, "map", MAP)
    if not os.path.exists(received) or os.path.getsize(received) != os.path.getsize(sent):
        raise Failure("guest: temp.qem did not arrive as long as the host's %s" % MAP)


def stage_conditions(run):
    for program in (run.host, run.guest):
        program.wait_dialog(CONDITIONS_TITLE, ID_NET_START, wait=60000)


def wait_lines(program, control, what):
    """The lines of the row's participation list once it offers both a
    player line and the computer's (the dialog fills it after it is shown)."""
    seen = {"lines": []}

    def filled():
        seen["lines"] = program.probe("list", control, check=False) or []
        return (any(COMPUTER_LINE not in line for line in seen["lines"]) and
                any(COMPUTER_LINE in line for line in seen["lines"]))
    try:
        wait_for("", filled)
    except Failure:
        raise Failure("%s: %s: %s" % (program.name, what, seen["lines"]))
    return seen["lines"]


def choose_nation(program, row):
    """Takes the row's nation for this player: the row's participation list
    offers this player (its first line) before the computer."""
    control = FIRST_ROW + ROW_STEP * row
    lines = wait_lines(program, control, "row %d offers no player line" % row)
    for index, line in enumerate(lines):
        if COMPUTER_LINE not in line:
            program.probe("select", control, index, STEP_MS, wait=STEP_MS)
            print("  %s: row %d takes %s" % (program.name, row, line), flush=True)
            return line
    raise Failure("%s: row %d offers no player line: %s" % (program.name, row, lines))


def choose_nation_by_mouse(run, program, row):
    """Takes the row's nation for this player as a person does with the
    mouse, at a person's pace (the pointer travels, rests, the button is
    held; the open list is read for a while before the line is clicked): a
    real click on the row's participation list opens it, a real click on a
    line chooses it, and the list shows that line. The player line (the
    first) is chosen, chosen once more (a click on the line already chosen
    changes nothing), the computer's line is chosen, and the player line
    again, each as the list shows it afterwards."""
    control = FIRST_ROW + ROW_STEP * row
    lines = wait_lines(program, control, "row %d offers no player line or no computer line" % row)
    index = next((i for i, line in enumerate(lines) if COMPUTER_LINE not in line), None)
    computer = next((i for i, line in enumerate(lines) if COMPUTER_LINE in line), None)
    if index is None or computer is None:
        raise Failure("%s: row %d offers no player line or no computer line: %s"
                      % (program.name, row, lines))
    for attempt, chosen in (("chosen", index), ("chosen again", index),
                            ("computer chosen", computer), ("chosen once more", index)):
        program.click_as_a_person(*program.where("#32770", control).centre())
        dropped = {}

        def opened():
            dropped["list"] = program.where(COMBO_LIST_CLASS, check=False)
            return dropped["list"] is not None
        wait_for("%s: row %d's participation list did not open" % (program.name, row), opened,
                 10)
        time.sleep(PERSON_READS_S)
        drop = dropped["list"]
        line_height = (drop.bottom - drop.top - 2) / float(len(lines))
        program.click_as_a_person(drop.left + (drop.right - drop.left) // 2,
                                  drop.top + 1 + int(line_height * (chosen + 0.5)))
        try:
            wait_for("", lambda: program.text(control) == lines[chosen]
                     and program.where(COMBO_LIST_CLASS, check=False) is None, 10)
        except Failure:
            run.shot("%s-participation-%s" % (program.name, attempt.replace(" ", "-")))
            raise Failure("%s: a click on %s in row %d's participation list (%s) left it "
                          "showing %s" % (program.name, lines[chosen], row, attempt,
                                          program.text(control)))
        print("  %s: row %d shows %s (%s)" % (program.name, row, lines[chosen], attempt),
              flush=True)
    print("  %s: row %d takes %s by the mouse" % (program.name, row, lines[index]), flush=True)
    return lines[index]


def wait_text(program, control, text):
    """Until the control's text holds text."""
    deadline = time.monotonic() + STEP_MS / 1000.0
    while text not in program.text(control):
        if time.monotonic() > deadline:
            raise Failure("%s: control %d never showed %s" % (program.name, control, text))
        time.sleep(0.5)


def stage_started(run):
    host, guest = run.host, run.guest
    # The host chooses first, then the guest (its start button is enabled on
    # its turn only); then the host starts the battle with "戦場へ".
    wait_text(host, ID_NET_STATUS, YOUR_TURN)
    choose_nation(host, 0)
    host.click(ID_NET_START)
    wait_text(guest, ID_NET_STATUS, YOUR_TURN)
    choose_nation_by_mouse(run, guest, 1)
    guest.click(ID_NET_START)
    for program in (host, guest):
        wait_text(program, ID_NET_STATUS, ALL_CHOSEN)
    wait_text(host, ID_NET_START, TO_BATTLE)
    host.click(ID_NET_START)
    for program in (host, guest):
        program.probe("wait-window", MAP_FRAME_CLASS, 60000, wait=60000)
        deadline = time.monotonic() + 60
        while program.hook(HOOK_RUNNING) != 1 or program.hook(HOOK_TURN) < 1:
            if time.monotonic() > deadline:
                raise Failure("%s: the game did not reach its first turn" % program.name)
            time.sleep(0.5)
    check_same_game(run)


def check_same_game(run):
    """Once both machines wait for a person, both hold the same game, and a
    consistent one: the turn, phase and acting nation and every nation's
    funds agree. Until then the game is still moving on one of them (the
    host runs a turn's first phases one idle step at a time, a notice closes
    by itself, a phase change is on its way), and a program that waits in
    the turn-start wait is brought forward as its person would. The machines
    must agree within the step's time."""
    host, guest = run.host, run.guest

    def summary(program):
        return ([program.hook(q) for q in (HOOK_TURN, HOOK_PHASE, HOOK_NATION)] +
                [program.hook(HOOK_FUNDS, nation) for nation in range(1, 5)])

    deadline = time.monotonic() + STEP_MS / 1000.0
    while True:
        awaits = [program.hook(HOOK_AWAITS) for program in (host, guest)]
        for program, answer in zip((host, guest), awaits):
            if answer == AWAITS_RETURN:
                program.come_back()
        seen = [summary(program) for program in (host, guest)]
        # Read again after the summaries: still waiting, so nothing moved
        # while they were read.
        if awaits == [AWAITS_PERSON, AWAITS_PERSON] and \
                [program.hook(HOOK_AWAITS) for program in (host, guest)] == awaits:
            if seen[0] == seen[1]:
                break
        if time.monotonic() > deadline:
            raise Failure("the machines differ while both wait for a person: host %s, guest %s "
                          "(waiting: %s)" % (seen[0], seen[1], awaits))
        time.sleep(0.5)
    seen = []

    def same():
        seen[:] = [summary(program) for program in (host, guest)]
        return seen[0] == seen[1]
    try:
        wait_for("", same)
    except Failure:
        raise Failure("the machines differ: host %s, guest %s" % tuple(seen))
    for program in (host, guest):
        print("  %s: turn %d phase %d nation %d" % ((program.name,) + tuple(seen[0][:3])),
              flush=True)
        if program.hook(HOOK_INVARIANTS) != 1:
            raise Failure("%s: the game's tables are inconsistent" % program.name)


def wait_for(what, check, seconds=STEP_MS / 1000.0):
    deadline = time.monotonic() + seconds
    while not check():
        if time.monotonic() > deadline:
            raise Failure(what)
        time.sleep(0.3)


def wait_own_phase(player, nation, phase=None):
    """Until the player's nation acts (in phase, when given) and the program
    waits for the person's order: no notice up (a notice of the turn's start
    is passed over), nothing on its way, the turn-start wait left as its
    person leaves it. Only then do a click or a command reach the game."""
    def reached():
        if player.probe("pass", 0, check=False):  # a notice of the turn's start
            return False
        awaits = player.hook(HOOK_AWAITS)
        if awaits == AWAITS_RETURN:
            player.come_back()
            return False
        return (awaits == AWAITS_PERSON and player.hook(HOOK_NATION) == nation and
                (phase is None or player.hook(HOOK_PHASE) == phase) and
                player.hook(HOOK_MENU, CMD_END_PHASE) == 1)
    wait_for("%s: nation %d never waited for orders%s"
             % (player.name, nation, "" if phase is None else " in phase %d" % phase), reached)


def click_hex(player, x, y):
    """A real click on the map's hex (x, y), brought into view first."""
    point = player.hook(HOOK_HEX_POINT, x | (y << 8))
    if point < 0:
        raise Failure("%s: hex (%d,%d) cannot be shown" % (player.name, x, y))
    origin = player.where(MAP_CLASS)
    player.click_at(origin.left + (point & 0xFFFF), origin.top + (point >> 16))


def produce_one_party(run, player, nation):
    """In its first production phase (a game from a map starts without
    parties) the player orders one ground party at its army base: a real
    click on the base opens the production dialog, whose first candidate is
    added and confirmed."""
    wait_own_phase(player, nation, PHASE_PRODUCTION)
    click_hex(player, *ARMY_BASE[nation])
    player.wait_dialog(PRODUCTION_TITLE, ID_PRODUCTION_CANDIDATES)
    # The candidates are listed after the dialog is shown: the selection waits
    # for the first one.
    player.probe("select", ID_PRODUCTION_CANDIDATES, 0, STEP_MS, wait=STEP_MS)
    player.click(ID_PRODUCTION_ADD)
    player.click(ID_PRODUCTION_OK)
    player.probe("wait-gone", PRODUCTION_TITLE, STEP_MS, ID_PRODUCTION_CANDIDATES)


def select_with_real_input(run, player, nation):
    """The player selects the party at its army base as a person does, with
    real clicks on its screen: the base's hex on the map, then the first
    line of the party picker when it opens. The command window opens on top
    of the screen, over the main frame, where a person can reach its
    buttons; a click on its キャンセル lets the party go."""
    wait_own_phase(player, nation, PHASE_ACTION)
    click_hex(player, *ARMY_BASE[nation])
    deadline = time.monotonic() + STEP_MS / 1000.0
    while player.hook(HOOK_MOVE_STATE) != 1:
        picker = player.where(MENU_CLASS, check=False)
        if picker is not None:
            player.click_at(picker.left + 40, picker.top + 12)
        if time.monotonic() > deadline:
            raise Failure("%s: the party at the army base not selected" % player.name)
        time.sleep(0.3)

    seen = {}

    def command_on_top():
        command, frame = player.where(COMMAND_CLASS), player.where(FRAME_CLASS)
        order = player.stacking()
        seen["order"] = (order.index(command.xid) if command.xid in order else None,
                         order.index(frame.xid) if frame.xid in order else None)
        return None not in seen["order"] and seen["order"][0] < seen["order"][1]
    try:
        wait_for("", command_on_top, 10)
    except Failure:
        run.shot("selection-%s" % player.name)
        raise Failure("%s: the command window lies below the main frame on the screen "
                      "(places in the display's stacking of the command window, the frame: "
                      "%s; the program's own order, top first: %s)"
                      % (player.name, seen.get("order"),
                         "; ".join(player.probe("order", check=False) or [])))
    run.shot("selection-%s" % player.name)
    player.click_at(*player.where(COMMAND_CLASS, COMMAND_CANCEL).centre())
    wait_for("%s: キャンセル did not let the party go" % player.name,
             lambda: player.hook(HOOK_MOVE_STATE) == 0)


def end_turn(run, player, nation, turn):
    """The player ends its nation's phases with the end-phase command (the
    action phase, then production) until the turn passes to nation in
    turn on both machines; each command once the program waits for it."""
    own = player.hook(HOOK_NATION)
    wait_own_phase(player, own)
    if player.hook(HOOK_PHASE) == PHASE_ACTION:
        player.probe("command", CMD_END_PHASE)
        wait_own_phase(player, own, PHASE_PRODUCTION)
    player.probe("command", CMD_END_PHASE)
    for program in (run.host, run.guest):
        wait_for("%s: the turn did not pass to nation %d in turn %d"
                 % (program.name, nation, turn),
                 lambda: (program.hook(HOOK_NATION), program.hook(HOOK_TURN)) == (nation, turn))
    check_same_game(run)


def stage_turns(run):
    """Each player ends its turn with the end-phase command in turn: the
    turn passes host, guest, host (turn 2) on both machines alike. In the
    first turn each player orders a party; in the second, in its action
    phase, it selects that party with real input (the command window on top
    of its screen) and cancels."""
    rounds = ((run.host, 1, produce_one_party, 2, 1), (run.guest, 2, produce_one_party, 1, 2),
              (run.host, 1, select_with_real_input, 2, 2),
              (run.guest, 2, select_with_real_input, 1, 3))
    for player, own, act, nation, turn in rounds:
        act(run, player, own)
        end_turn(run, player, nation, turn)


def stage_chat(run):
    host, guest = run.host, run.guest
    # The host opens its chat window and writes; the guest's window opens
    # with the line. The guest answers in it.
    lines = ["こんにちは、砂漠で会おう", "了解、川で待つ"]
    host.probe("command", CMD_CHAT)
    host.wait_dialog(CHAT_TITLE, ID_CHAT_TEXT)
    for writer, reader, line in ((host, guest, lines[0]), (guest, host, lines[1])):
        writer.probe("set-text", ID_CHAT_TEXT, line)
        writer.click(ID_CHAT_SEND)
        reader.wait_dialog(CHAT_TITLE, ID_CHAT_LIST)
        reader.probe("wait-list", ID_CHAT_LIST, line, STEP_MS)


def wait_hook(program, question, value, argument=0, wait=LEAVE_MS, what=None):
    """Until the test hook's answer to question is value."""
    deadline = time.monotonic() + wait / 1000.0
    while program.hook(question, argument) != value:
        if time.monotonic() > deadline:
            raise Failure("%s: %s" % (program.name, what or "hook %d never answered %d"
                                      % (question, value)))
        time.sleep(0.5)


def close_game(program):
    """閉じる from the menu, and "don't save" to the save question."""
    program.probe("command", CMD_CLOSE_GAME)
    program.click(ID_DONT_SAVE)


def see_player_leave(program):
    """The notice that a player left (or the host is gone) is shown."""
    program.wait_dialog(NOTICE_TITLE, 0, wait=LEAVE_MS)


def expect_local_without_game(program):
    """What a closed network game leaves: no game, a local game with its
    session closed, 新規 and 開く enabled, no chat, and once the notices have
    timed out no dialog open."""
    wait_hook(program, HOOK_RUNNING, 0, what="the game did not close")
    checks = [(HOOK_LOCAL, 0, 1, "the game is not a local one again"),
              (HOOK_SESSION, 0, 0, "the network session is still open"),
              (HOOK_MENU, CMD_NEW, 1, "新規 is not enabled"),
              (HOOK_MENU, CMD_OPEN, 1, "開く is not enabled"),
              (HOOK_MENU, CMD_CHAT, 0, "the chat is still enabled")]
    for question, argument, value, what in checks:
        wait_hook(program, question, value, argument, wait=STEP_MS, what=what)
    deadline = time.monotonic() + STEP_MS / 1000.0
    while True:
        shown = program.probe("dialogs")
        if not shown:
            break
        if time.monotonic() > deadline:
            raise Failure("%s: dialogs left open: %s" % (program.name, shown))
        time.sleep(0.5)


def stage_guest_leaves(run):
    """The guest closes its game: the host sees the player leave, the guest's
    nation (2) goes to the computer and the host's game goes on through its
    turn; the guest is back in a local game."""
    host, guest = run.host, run.guest
    if host.hook(HOOK_CONTROLLER, 2) != CONTROLLER_NETWORK + 1:
        raise Failure("host: nation 2 is not the guest's")
    close_game(guest)
    see_player_leave(host)
    run.shot("guest-left")
    wait_hook(host, HOOK_CONTROLLER, CONTROLLER_COMPUTER, 2,
              what="the guest's nation did not go to the computer")
    for question, values, what in ((HOOK_RUNNING, (1,), "the host's game closed"),
                                   (HOOK_LOCAL, (0,), "the host's game is no network game"),
                                   (HOOK_SESSION, SESSION_IN_GAME, "the host's session ended")):
        if host.hook(question) not in values:
            raise Failure("host: %s" % what)
    expect_local_without_game(guest)
    # The host's turn ends; the computer plays the guest's nation and the
    # turn comes back to the host.
    start = host.hook(HOOK_TURN)
    deadline = time.monotonic() + LEAVE_MS / 1000.0
    sent = None
    while (host.hook(HOOK_NATION), host.hook(HOOK_TURN)) != (1, start + 1):
        if time.monotonic() > deadline:
            raise Failure("host: the turn did not come back after the computer's")
        # The host's own phases are ended as its person ends them: once the
        # program waits for the order (a command before that is lost).
        awaits = host.hook(HOOK_AWAITS)
        if awaits == AWAITS_RETURN:
            host.come_back()
        state = (host.hook(HOOK_NATION), host.hook(HOOK_TURN), host.hook(HOOK_PHASE))
        if state[:2] == (1, start) and state != sent and awaits == AWAITS_PERSON and \
                host.hook(HOOK_AWAITS) == AWAITS_PERSON:
            host.probe("command", CMD_END_PHASE)
            sent = state
        time.sleep(0.5)
    if host.hook(HOOK_INVARIANTS) != 1:
        raise Failure("host: the game's tables are inconsistent")


def stage_host_closes(run):
    """The host, alone now, closes its game: a local game again."""
    close_game(run.host)
    expect_local_without_game(run.host)


def stage_second_game(run, port):
    """Another network game between the two, set up as the first."""
    for step in (lambda: stage_hosted(run), lambda: stage_joined(run, port),
                 lambda: stage_listed(run), lambda: stage_map_sent(run),
                 lambda: stage_conditions(run), lambda: stage_started(run)):
        step()


def stage_host_leaves(run):
    """The host closes its game: the guest sees the host leave and its game
    closes; both are back in a local game."""
    host, guest = run.host, run.guest
    close_game(host)
    see_player_leave(guest)
    run.shot("host-left")
    for program in (host, guest):
        expect_local_without_game(program)


def run_stages(run):
    until = run.args.until
    port = start_programs(run)
    run.shot("started")
    steps = [("hosted", lambda: stage_hosted(run)),
             ("joined", lambda: stage_joined(run, port)),
             ("listed", lambda: stage_listed(run)),
             ("map-sent", lambda: stage_map_sent(run)),
             ("conditions", lambda: stage_conditions(run)),
             ("started", lambda: stage_started(run)),
             ("turns", lambda: stage_turns(run)),
             ("chat", lambda: stage_chat(run)),
             ("guest-leaves", lambda: stage_guest_leaves(run)),
             ("host-closes", lambda: stage_host_closes(run)),
             ("second-game", lambda: stage_second_game(run, port)),
             ("host-leaves", lambda: stage_host_leaves(run))]
    for name, step in steps:
        print("stage %s" % name, flush=True)
        step()
        run.shot(name)
        print("stage %s passed" % name, flush=True)
        if name == until:
            break


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", required=True, help="the ready-to-run tree (dist/)")
    parser.add_argument("--probe", required=True, help="korvan_probe.exe")
    parser.add_argument("--shots", help="folder of the pictures of each stage")
    parser.add_argument("--work", help="a new work folder (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--until", choices=STAGES, default=STAGES[-1])
    args = parser.parse_args()

    wine = wine_settings()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo") if not shutil.which(tool)]
    if not all(wine.values()) or missing:
        print("net_program_test: Wine (tools/setup.sh) or %s is missing" % missing,
              file=sys.stderr)
        return 2
    args.tree = os.path.abspath(args.tree)
    args.probe = os.path.abspath(args.probe)
    if not os.path.exists(os.path.join(args.tree, "korvan", "korvan.exe")):
        print("net_program_test: no korvan.exe in %s" % args.tree, file=sys.stderr)
        return 2
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    work = args.work or tempfile.mkdtemp(prefix="net_program_")
    os.makedirs(work, exist_ok=True)
    run = Run(args, wine, work)
    code = 1
    try:
        run_stages(run)
        # Both end as a person ends them, and cleanly: exit code 0, and
        # nothing left running in either prefix.
        codes = {program.name: program.quit() for program in (run.host, run.guest)}
        settled = {program.name: program.settle() for program in (run.host, run.guest)}
        print("exit codes: %s; prefixes empty: %s" % (codes, settled), flush=True)
        code = 0 if all(c == 0 for c in codes.values()) and all(settled.values()) else 1
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        try:
            run.shot("failure")
        except Exception as error:  # the picture is a help, not the verdict
            print("  no picture: %s" % error)
    finally:
        run.end()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("net_program_test: %s" % ("passed" if code == 0 else "FAILED"), flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main())

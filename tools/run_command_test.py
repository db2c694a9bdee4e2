#!/usr/bin/env python3
"""Checks the run command (tools/run.sh) beside a running game and on
displays with and without a window manager, with stand-ins for Wine, the
set-up and the build, on real X displays (Xvfb):

  run_command_test.py [--source REPOSITORY] [--keep]

- On a bare display (no window manager) the program starts with Wine drawing
  the frames (the prefix's X11 driver setting Managed=N); on a display whose
  window manager shows itself the standard way (the root window's
  _NET_SUPPORTING_WM_CHECK names a live window that names itself) with the
  manager's (Managed=Y); when the manager has gone and left the property
  behind, with Wine's again.
- While the game runs, the run command again, the screenshot mode and a
  second --second end at once (bounded: a hang fails) with one line that
  names the way to a second program, and leave the running prefix and the
  tree it runs from as they were; --second starts a second program in its
  own copy of the prefix and of the program folder.

The stand-ins: Wine ("reg add" writes the setting into the prefix's user.reg;
"korvan.exe" starts a process named wineserver whose folder is the prefix's
server folder, as Wine's is, and becomes a process named korvan.exe with the
prefix in its environment), its server ("-w" waits while that server stand-in
runs, as the real one waits for the program), the set-up (hands the frames
back to Wine and waits for the prefix's server when a run left them to a
window manager, as tools/setup.sh does) and cmake. Exit code 0 when every
check passed, 1 otherwise, 2 when Xvfb or xprop is missing.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

RUN_LIMIT_S = 60  # what one run of the command may take before it counts as hung (a busy machine)
START_LIMIT_S = 60  # what a start may take to reach the program (a busy machine)
STAND_IN_LIFE_S = 300  # no stand-in outlives a test that was cut short for long

FAKE_WINE = r"""#!/bin/bash
# Wine's stand-in: the registry setting and the program's start.
set -u
case "$1" in
  reg)  # reg add KEY /v Managed /d VALUE /f
    echo "reg $WINEPREFIX $7" >> "$TEST_LOG"
    printf '"Managed"="%s"\n' "$7" > "$WINEPREFIX/user.reg"
    ;;
  korvan.exe)
    folder=$TEST_WORK/tmp/wine-test/server-$(printf '%x-%x' $(stat -L -c '%d %i' "$WINEPREFIX"))
    mkdir -p "$folder"
    (cd "$folder" && exec "$TEST_WORK/stand-ins/server/wineserver" "$TEST_LIFE") &
    echo $! > "$TEST_WORK/servers/$(echo "$WINEPREFIX" | tr / _)"
    echo $! >> "$TEST_WORK/pids"
    echo $$ >> "$TEST_WORK/pids"
    echo "start $WINEPREFIX $PWD $(cat "$WINEPREFIX/user.reg")" >> "$TEST_LOG"
    exec "$TEST_WORK/stand-ins/game/korvan.exe" "$TEST_LIFE"
    ;;
  *) echo "wine $*" >> "$TEST_LOG"; exit 1 ;;
esac
"""

FAKE_WINESERVER = r"""#!/bin/bash
# The Wine server's stand-in: -w waits while the prefix's server runs.
set -u
echo "server $1 $WINEPREFIX" >> "$TEST_LOG"
pid_file=$TEST_WORK/servers/$(echo "$WINEPREFIX" | tr / _)
case "$1" in
  -w)
    [ -f "$pid_file" ] || exit 0
    while kill -0 "$(cat "$pid_file")" 2>/dev/null; do sleep 0.1; done
    ;;
  -k)
    [ -f "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null
    ;;
esac
exit 0
"""

FAKE_SETUP = r"""#!/bin/bash
# The set-up's stand-in: what tools/setup.sh does to a prepared prefix.
set -eu
echo "setup" >> "$TEST_LOG"
. "$XDG_CACHE_HOME/korvan/wine.env"
prefix=$KORVAN_WINEPREFIX
if [ ! -f "$prefix/.korvan-unmanaged" ] || [ -f "$prefix/.korvan-managed" ]; then
  WINEPREFIX=$prefix "$KORVAN_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  WINEPREFIX=$prefix "$KORVAN_WINESERVER" -w
  touch "$prefix/.korvan-unmanaged"
  rm -f "$prefix/.korvan-managed"
fi
"""

FAKE_CMAKE = """#!/bin/sh
echo "cmake $*" >> "$TEST_LOG"
"""


class Failure(Exception):
    pass


def stand_in_window_manager(display, ready_fd):
    """A window manager as far as others can see: a window of its own named
    by the root window's _NET_SUPPORTING_WM_CHECK and by its own. Stays
    until killed."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_void_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        sys.exit(1)
    root = x11.XDefaultRootWindow(connection)
    own = x11.XCreateSimpleWindow(connection, root, -1, -1, 1, 1, 0, 0, 0)
    check = x11.XInternAtom(connection, b"_NET_SUPPORTING_WM_CHECK", 0)
    window_type = x11.XInternAtom(connection, b"WINDOW", 0)
    value = (ctypes.c_long * 1)(own)
    for window in (own, root):
        x11.XChangeProperty(connection, window, check, window_type, 32, 0, value, 1)
    x11.XSync(connection, 0)
    os.write(ready_fd, b"%#x\n" % own)
    os.close(ready_fd)
    time.sleep(STAND_IN_LIFE_S)


def start_display(work):
    """A virtual display of its own, kept when its last client leaves (so a
    window manager that ended leaves its property behind, as on a person's
    display); (process, ":n")."""
    read, write = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "ab")
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=log,
                            stderr=subprocess.STDOUT)
    os.close(write)
    number = read_line(read, 30)
    if not number:
        proc.kill()
        proc.wait()
        raise Failure("Xvfb did not start")
    return proc, ":" + number


def read_line(fd, limit_s):
    """A line from a pipe, within the limit ("" when none came)."""
    import select
    data = b""
    end = time.monotonic() + limit_s
    with os.fdopen(fd, "rb", buffering=0) as source:
        while not data.endswith(b"\n"):
            left = end - time.monotonic()
            if left <= 0 or not select.select([source], [], [], left)[0]:
                break
            piece = source.read(1)
            if not piece:
                break
            data += piece
    return data.decode().strip()


def start_window_manager(display):
    read, write = os.pipe()
    proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--stand-in-wm", display,
                             "--ready-fd", str(write)], pass_fds=(write,))
    os.close(write)
    if not read_line(read, 30):
        proc.kill()
        proc.wait()
        raise Failure("the window manager's stand-in did not start on %s" % display)
    return proc


def program_named(pid, name):
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().strip() == name
    except OSError:
        return False


def write_script(path, text):
    with open(path, "w") as out:
        out.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def snapshot(folder):
    """Every file under a folder with its contents (the prefix, the tree)."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as source:
                found[os.path.relpath(path, folder)] = source.read()
    return found


class Bench:
    """The scratch repository, cache and prefix, the stand-ins, and what ran."""

    def __init__(self, source, work):
        self.work = work
        self.repo = os.path.join(work, "repo")
        self.cache = os.path.join(work, "cache", "korvan")
        self.prefix = os.path.join(self.cache, "prefix")
        self.second_prefix = os.path.join(self.cache, "second", "prefix")
        self.second_tree = os.path.join(self.cache, "second", "dist")
        self.log = os.path.join(work, "log")
        self.procs = []
        bin_dir = os.path.join(work, "bin")
        for folder in (os.path.join(self.repo, "tools"), os.path.join(self.repo, "dist", "korvan"),
                       os.path.join(self.repo, "dist", "map"), bin_dir, self.prefix,
                       os.path.join(self.prefix, "drive_c", "users", "me", "Temp"),
                       os.path.join(work, "stand-ins", "server"),
                       os.path.join(work, "stand-ins", "game"), os.path.join(work, "servers"),
                       os.path.join(work, "home")):
            os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(source, "tools", "run.sh"), os.path.join(self.repo, "tools"))
        write_script(os.path.join(self.repo, "tools", "setup.sh"), FAKE_SETUP)
        write_script(os.path.join(bin_dir, "cmake"), FAKE_CMAKE)
        write_script(os.path.join(bin_dir, "wine"), FAKE_WINE)
        write_script(os.path.join(bin_dir, "wineserver"), FAKE_WINESERVER)
        # Processes named as Wine's server and the program are.
        sleep = shutil.which("sleep")
        shutil.copy(sleep, os.path.join(work, "stand-ins", "server", "wineserver"))
        shutil.copy(sleep, os.path.join(work, "stand-ins", "game", "korvan.exe"))
        for name, text in (("korvan/korvan.exe", "program"), ("korvan/JTLibR.dll", "library"),
                           ("korvan/kvwin.ini", "[Network]\r\nPort=23940\r\n"),
                           ("map/duel.qem", "map")):
            with open(os.path.join(self.repo, "dist", name), "w") as out:
                out.write(text)
        with open(os.path.join(self.cache, "wine.env"), "w") as out:
            out.write("KORVAN_WINE_ARCH=win32\nKORVAN_WINE=%s\nKORVAN_WINESERVER=%s\n"
                      "KORVAN_WINEPREFIX=%s\nKORVAN_TEST_TOOLCHAIN=mingw-i686.cmake\n"
                      % (os.path.join(bin_dir, "wine"), os.path.join(bin_dir, "wineserver"),
                         self.prefix))
        # A prefix as the set-up leaves it: Wine draws the frames.
        for name, text in (("system.reg", "system"), ("user.reg", '"Managed"="N"\n'),
                           (".korvan-ready", ""), (".korvan-symbol-font", ""),
                           (".korvan-unmanaged", ""), ("drive_c/users/me/Temp/scratch", "x")):
            with open(os.path.join(self.prefix, name), "w") as out:
                out.write(text)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("KORVAN_", "WINE", "XDG_")) and k != "DISPLAY"}
        self.env.update({"HOME": os.path.join(work, "home"),
                         "XDG_CACHE_HOME": os.path.join(work, "cache"),
                         "PATH": bin_dir + os.pathsep + os.environ.get("PATH", ""),
                         "TEST_LOG": self.log, "TEST_WORK": work,
                         "TEST_LIFE": str(STAND_IN_LIFE_S)})

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as source:
            return source.read().splitlines()

    def command(self, display, *args):
        env = dict(self.env, DISPLAY=display)
        return ["bash", os.path.join(self.repo, "tools", "run.sh")] + list(args), env

    def run(self, display, *args):
        """A run that must end by itself: (exit code, output, seconds)."""
        command, env = self.command(display, *args)
        began = time.monotonic()
        proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, start_new_session=True)
        try:
            out, _ = proc.communicate(timeout=RUN_LIMIT_S)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, _ = proc.communicate()
            raise Failure("%s did not end within %d s (it hangs): %s"
                          % (" ".join(("run.sh",) + args), RUN_LIMIT_S,
                             out.decode(errors="replace")))
        return proc.returncode, out.decode(errors="replace"), time.monotonic() - began

    def start(self, display, *args):
        """A run that starts the program: the "start" line it logged."""
        before = len([l for l in self.lines() if l.startswith("start ")])
        command, env = self.command(display, *args)
        out = open(os.path.join(self.work, "start.out"), "ab")
        proc = subprocess.Popen(command, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        end = time.monotonic() + START_LIMIT_S
        while time.monotonic() < end:
            starts = [l for l in self.lines() if l.startswith("start ")]
            if len(starts) > before and program_named(proc.pid, "korvan.exe"):
                return starts[-1]
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        with open(os.path.join(self.work, "start.out"), errors="replace") as source:
            said = source.read()
        raise Failure("%s did not start the program: %s"
                      % (" ".join(("run.sh",) + args), said[-800:]))

    def end_programs(self):
        """Ends the stand-ins of the programs and their servers (by pid)."""
        pids_file = os.path.join(self.work, "pids")
        if os.path.exists(pids_file):
            with open(pids_file) as source:
                for line in source:
                    pid = int(line)
                    if program_named(pid, "korvan.exe") or program_named(pid, "wineserver"):
                        try:
                            os.kill(pid, signal.SIGKILL)
                        except ProcessLookupError:
                            pass
            os.remove(pids_file)
        for proc in self.procs:
            proc.wait()
        self.procs = []


class Checks:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print("ok: %s" % what, flush=True)
        else:
            self.failed += 1
            print("FAILED: %s%s" % (what, (": " + detail) if detail else ""), flush=True)


def frames_of(start_line):
    return start_line.rsplit('"Managed"=', 1)[-1].strip('"')


def check_second_runs(bench, checks, display):
    """With the game running in the project's prefix: the run command again,
    the screenshot mode, --second, and --second again."""
    before_prefix = snapshot(bench.prefix)
    before_tree = snapshot(os.path.join(bench.repo, "dist"))
    mark = len(bench.lines())
    for args in ((), ("--screenshot", os.path.join(bench.work, "shot.png"))):
        code, out, took = bench.run(display, *args)
        said = out.strip().splitlines()
        checks.check(code != 0 and len(said) == 1 and "bash tools/run.sh --second" in said[0],
                     "%s beside the game says in one line how to start a second "
                     "program (%.1f s)" % (" ".join(("run.sh",) + args), took),
                     "exit %d, said %r" % (code, out))
    new = bench.lines()[mark:]
    checks.check(new == [], "nothing ran in the prefix, no set-up, no build", repr(new))
    checks.check(snapshot(bench.prefix) == before_prefix, "the running prefix is unchanged")
    checks.check(snapshot(os.path.join(bench.repo, "dist")) == before_tree,
                 "the tree the game runs from is unchanged")

    line = bench.start(display, "--second")
    checks.check(line.startswith("start %s %s " % (bench.second_prefix,
                                                   os.path.join(bench.second_tree, "korvan"))),
                 "--second starts a second program in its own prefix and folder", line)
    checks.check(snapshot(bench.prefix) == before_prefix, "--second leaves the running prefix as it was")
    copied = snapshot(bench.second_tree)
    checks.check(copied.get("korvan/korvan.exe") == b"program" and "map/duel.qem" in copied
                 and "korvan/kvwin.ini" not in copied,
                 "the second's folder is the same build, with settings of its own",
                 repr(sorted(copied)))
    copied_prefix = snapshot(bench.second_prefix)
    checks.check(copied_prefix.get("system.reg") == b"system"
                 and "drive_c/users/me/Temp/scratch" not in copied_prefix,
                 "the second's prefix is a copy without the first's temporary files",
                 repr(sorted(copied_prefix)))

    before_second = snapshot(bench.second_prefix)
    mark = len(bench.lines())
    code, out, took = bench.run(display, "--second")
    said = out.strip().splitlines()
    checks.check(code != 0 and len(said) == 1 and "already running" in said[0],
                 "run.sh --second beside both says so in one line (%.1f s)" % took,
                 "exit %d, said %r" % (code, out))
    checks.check(bench.lines()[mark:] == [] and snapshot(bench.second_prefix) == before_second
                 and snapshot(bench.prefix) == before_prefix,
                 "neither running prefix changed", repr(bench.lines()[mark:]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--stand-in-wm", help=argparse.SUPPRESS)
    parser.add_argument("--ready-fd", type=int, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.stand_in_wm:
        stand_in_window_manager(args.stand_in_wm, args.ready_fd)
        return 0
    for tool in ("Xvfb", "xprop"):
        if not shutil.which(tool):
            print("%s is missing (bash tools/setup.sh installs it)" % tool)
            return 2

    work = tempfile.mkdtemp(prefix="run-command-test.")
    bench = Bench(args.source, work)
    checks = Checks()
    displays = []
    manager = None
    try:
        bare_proc, bare = start_display(work)
        displays.append(bare_proc)
        managed_proc, managed = start_display(work)
        displays.append(managed_proc)
        manager = start_window_manager(managed)

        # Who draws the frames, by the display the program starts on.
        line = bench.start(bare)
        checks.check(line.startswith("start %s " % bench.prefix) and frames_of(line) == "N",
                     "on a display without a window manager Wine draws the frames", line)
        check_second_runs(bench, checks, bare)
        bench.end_programs()

        line = bench.start(managed)
        checks.check(frames_of(line) == "Y",
                     "on a display with a window manager the manager draws them", line)
        line = bench.start(managed, "--second")
        checks.check(line.startswith("start %s " % bench.second_prefix) and frames_of(line) == "Y",
                     "and the second program's too", line)
        bench.end_programs()

        manager.kill()
        manager.wait()
        manager = None
        line = bench.start(managed)
        checks.check(frames_of(line) == "N",
                     "once the window manager has gone (its property left behind) Wine "
                     "draws them again", line)
        bench.end_programs()
    except Failure as failure:
        checks.check(False, str(failure))
    finally:
        bench.end_programs()
        if manager is not None:
            manager.kill()
            manager.wait()
        for proc in displays:
            proc.terminate()
            proc.wait()
        if args.keep:
            print("kept %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

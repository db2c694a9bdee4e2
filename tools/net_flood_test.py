#!/usr/bin/env python3
"""A network game of three machines on loopback in which one guest turns
rogue part-way (tools/net_rogue.cpp's relay stands between it and the host
and speaks in its name), with the host's memory and the nation-turn times of
the other machines measured:

  net_flood_test.py NET_PLAY_NODE NET_ROGUE SOURCE_DIR [options]

  --kinds K,K     what the rogue does (default none,chat,big,version,stall):
                  none     nothing (the reference)
                  chat     COUNT chat lines of its own slot
                  big      frames of 1 MB of junk to all players
                  version  COUNT version messages of its own slot
                  stall    it stops reading what the host sends
                  leave    it falls silent and closes its connection 5 s
                           later, about when the host closes a flooder
                           (the chat games are measured against it)
  --count N       lines or messages of chat and version (default 200000)
  --big-count N   frames of 1 MB (default 100)
  --at-phase N    the rogue starts once the host sent it N phase changes (8)
  --turns N       rounds to play (default 6)
  --seed S        the game's seed (default 1)
  --map NAME      a map under resources/maps (default continent.qem)
  --pairs N       chat games to play (default 3), each side by side with a
                  game in which the rogue leaves
  --pair-turns N  rounds of those games (default 20: the mean of many turns
                  varies less with the machine's load than that of a few)
  --slowdown X    the most the chat flood may slow the honest machines
                  (default 1.5)
  --check         fail (exit status 1) unless: the host and the honest guest
                  hold the same game after every nation's turn and at the
                  end; the game reaches its end; the rogue is closed by the
                  host (at a junk frame, when it floods or stops reading) and
                  the game goes on without it (the host reports the slot
                  left); the versions after the first are dropped; the
                  host's memory and the honest guest's stay within
                  --memory-mb of the reference game's; and of the chat flood
                  the host shows and passes on no more lines than a person
                  could send (ten at once, then four a second), logs their
                  drop once, and the median of the pairs' slowdowns (below)
                  is at most --slowdown

Prints one line per kind: the peak resident memory of the host and of the
honest guest (MB), the mean milliseconds of a nation's turn on the honest
guest from the rogue's start to the end of the game and over the whole game
(and the same for the nations other than the rogue's), the messages the
host dropped, and what the rogue reported.

The slowdown of a chat game is the mean time of the honest machines' nation
turns (the host's and the honest guest's, of every nation but the rogue's,
from the first that begins after the flood's start to the end of the game)
over the mean of the same turns in a game played at the same time in which
the rogue leaves instead (the same seed plays the same turns). The
reference is that game, not one the rogue stays in: the host closes a
flooder about 5 s after it begins, and a game of two machines plays faster
than one of three, so against a game of three a flood would seem to cost
less than it does; the leaving rogue falls silent for those 5 s first, so
that both games wait at the rogue's turn alike and play their measured
turns at the same time, under the same load of the machine. On a loaded
machine a single turn's time varies several-fold from game to game and the
load changes within seconds: the mean of some forty turns a machine, the
reference played beside it, and the median of the pairs (one pair that met
a passing stall is passed over) keep the measure steady.
"""
import argparse
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HASH_LINE = re.compile(r"^hash turn=(\d+) nation=(\d+) value=([0-9a-f]+)")
ROGUE_CHAT = re.compile(r"^chat text=\dRogue>flood ")
# The pace the host holds a guest's chat lines to (kChatPersonPace,
# net/chat_lines.h): ten at once, then four a second.
CHAT_BURST_LINES = 10
CHAT_LINES_PER_SECOND = 4


class Proc:
    """A process whose output lines are kept with the time each came, and
    whose resident memory is sampled while it runs."""

    def __init__(self, name, args, stdin=True):
        self.name = name
        self.lines = []  # (monotonic time, line)
        self.lock = threading.Lock()
        self.peak_kb = 0
        # A sanitized build keeps freed memory aside for a while: a small
        # quarantine makes its resident memory follow what is alive.
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""),
                                                     "quarantine_size_mb=4"]))
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     encoding="latin-1", bufsize=1, env=env)
        self.ended = False
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._sample, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append((time.monotonic(), line.rstrip("\r\n")))
        self.ended = True

    def _sample(self):
        path = "/proc/%d/status" % self.proc.pid
        while self.proc.poll() is None:
            try:
                with open(path) as status:
                    for row in status:
                        if row.startswith("VmRSS:"):
                            self.peak_kb = max(self.peak_kb, int(row.split()[1]))
            except OSError:
                break
            time.sleep(0.05)

    def snapshot(self):
        with self.lock:
            return list(self.lines)

    def find(self, prefix):
        for _, line in self.snapshot():
            if line.startswith(prefix):
                return line
        return None

    def wait_for(self, prefix, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            line = self.find(prefix)
            if line is not None:
                return line
            if self.ended and self.find(prefix) is None:
                break
            time.sleep(0.02)
        raise RuntimeError("%s: no line %r; last: %s"
                           % (self.name, prefix, [l for _, l in self.snapshot()[-8:]]))

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.flush()
            except (BrokenPipeError, OSError, ValueError, AttributeError):
                pass
            try:
                self.proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def turn_times(lines, start, stop):
    """Milliseconds of each nation's turn (from its hash line to the next)
    as (nation, ms, began within [start, stop))."""
    marks = [(t, int(m.group(2))) for t, line in lines for m in [HASH_LINE.match(line)] if m]
    out = []
    for (t0, nation), (t1, _) in zip(marks, marks[1:]):
        out.append((nation, (t1 - t0) * 1000.0, start is not None and start <= t0 < stop))
    return out


def mean(values):
    return sum(values) / len(values) if values else 0.0


def keyed_turns(lines):
    """Milliseconds of each nation's turn keyed by (turn, nation), with the
    time it began."""
    marks = [(t, (int(m.group(1)), int(m.group(2))))
             for t, line in lines for m in [HASH_LINE.match(line)] if m]
    return {key: (t0, (t1 - t0) * 1000.0) for (t0, key), (t1, _) in zip(marks, marks[1:])}


def rogue_nation(result):
    rogue = result["procs"].get("guest1")
    found = re.search(r"nation=(\d+)", (rogue.find("started slot=") if rogue else None) or "")
    return int(found.group(1)) if found else None


def flood_start(result):
    relay = result["procs"].get("relay")
    for t, line in relay.snapshot() if relay else []:
        if line.startswith("flood start"):
            return t
    return None


def slowdown(flood, references):
    """The honest machines' mean nation-turn time from the flood's start to
    the end over the reference games' for the same turns (each turn's mean
    over the references): (ratio, flood ms, reference ms, turns), or None
    when there is nothing to compare."""
    start = flood_start(flood)
    nation = rogue_nation(flood)
    if start is None:
        return None
    flood_ms, reference_ms = [], []
    for name in ("host", "guest2"):
        ours = keyed_turns(flood["procs"][name].snapshot())
        theirs = [keyed_turns(r["procs"][name].snapshot()) for r in references]
        for key, (began, ms) in ours.items():
            if key[1] != nation and began >= start and all(key in t for t in theirs):
                flood_ms.append(ms)
                reference_ms.append(mean([t[key][1] for t in theirs]))
    if not flood_ms or mean(reference_ms) <= 0:
        return None
    return (mean(flood_ms) / mean(reference_ms), mean(flood_ms), mean(reference_ms),
            len(flood_ms))


def play_one(args, kind):
    work = tempfile.mkdtemp(prefix="korvan-flood-")
    try:
        return play(args, kind, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def play_side_by_side(args, kinds):
    """Plays a game of each kind at the same time; their results in order."""
    results = [None] * len(kinds)

    def one(index):
        results[index] = play_one(args, kinds[index])

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(kinds))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def play(args, kind, work):
    source = args.source
    tables = os.path.join(source, "resources", "tables")
    common = ["--tables", tables, "--seed", str(args.seed), "--turns", str(args.turns),
              "--stall-ms", "120000"]
    result = {"kind": kind, "problems": []}
    procs = []
    try:
        host = Proc("host", [args.node, "host", "--port", "0", "--guests", "2", "--player", "Host",
                             "--map", os.path.join(source, "resources", "maps", args.map),
                             "--folder", os.path.join(work, "host")] + common)
        procs.append(host)
        port = int(host.wait_for("hosting port=", 30).split("=")[1])
        rogue_args = [args.rogue, "relay", "--address", "127.0.0.1:%d" % port,
                      "--listen-port", "0", "--at-phase", str(args.at_phase),
                      "--limit-ms", str(args.timeout * 1000)]
        if kind != "none":
            rogue_args += ["--flood", kind]
        if kind in ("chat", "version"):
            rogue_args += ["--count", str(args.count)]
        if kind == "big":
            rogue_args += ["--count", str(args.big_count)]
        relay = Proc("relay", rogue_args, stdin=False)
        procs.append(relay)
        relay_port = int(relay.wait_for("relay port=", 10).split("=")[1])
        rogue = Proc("guest1", [args.node, "join", "--address", "127.0.0.1:%d" % relay_port,
                                "--player", "G1", "--folder", os.path.join(work, "guest1")]
                     + common)
        procs.append(rogue)
        rogue.wait_for("welcome slot=1", 30)
        honest = Proc("guest2", [args.node, "join", "--address", "127.0.0.1:%d" % port,
                                 "--player", "G2", "--folder", os.path.join(work, "guest2")]
                      + common)
        procs.append(honest)
        honest.wait_for("welcome slot=2", 30)
        began = time.monotonic()
        while time.monotonic() - began < args.timeout:
            if host.find("final ") and honest.find("final "):
                break
            if host.ended and honest.ended:
                break
            time.sleep(0.1)
        else:
            result["problems"].append("timeout")
        result["wall"] = time.monotonic() - began
    except RuntimeError as error:
        result["problems"].append(str(error))
    finally:
        for p in procs:
            p.stop()
    result["procs"] = {p.name: p for p in procs}
    return result


def judge(args, result, reference):
    procs = result["procs"]
    problems = result["problems"]
    host, honest = procs.get("host"), procs.get("guest2")
    relay, rogue = procs.get("relay"), procs.get("guest1")
    if not host or not honest or not relay:
        return
    kind = result["kind"]
    hashes = {}
    for name, p in (("host", host), ("guest2", honest)):
        hashes[name] = {(m.group(1), m.group(2)): m.group(3)
                        for _, line in p.snapshot() for m in [HASH_LINE.match(line)] if m}
    common = set(hashes["host"]) & set(hashes["guest2"])
    differing = [k for k in common if hashes["host"][k] != hashes["guest2"][k]]
    if differing:
        problems.append("hashes differ at %s" % sorted(differing)[:3])
    if len(common) < 4:
        problems.append("only %d nation turns compared" % len(common))
    finals = [p.find("final ") for p in (host, honest)]
    if None in finals:
        problems.append("no final line")
    elif finals[0].split()[1] != finals[1].split()[1]:
        problems.append("final games differ")
    end = host.find("end reason=")
    if not end or end.split()[1] not in ("reason=turns", "reason=gameover"):
        problems.append("host ended: %s" % end)
    start = relay.find("flood start")
    if kind != "none" and not start:
        problems.append("the rogue never started")
    closed = relay.find("relay closed")
    if kind != "none":
        by = "by=guest" if kind == "leave" else "by=host"
        if not closed or by not in closed:
            problems.append("the rogue was not closed %s: %s" % (by, closed))
        if not host.find("left slot=1"):
            problems.append("the host did not report the rogue's slot left")
    if kind == "version":
        dropped = host.find("dropped ")
        if not dropped or int(dropped.split()[1]) < 1:
            problems.append("no version dropped: %s" % dropped)
    if kind == "chat" and start:
        # What the host let through: a person's burst, then its pace while
        # the flood lasted (to the rogue's close, or the end of the game).
        began = [t for t, line in relay.snapshot() if line.startswith("flood start")][0]
        ended = [t for t, line in relay.snapshot() if line.startswith("relay closed")]
        seconds = (ended[0] if ended else time.monotonic()) - began
        most = CHAT_BURST_LINES + int(CHAT_LINES_PER_SECOND * (seconds + 1.0))
        for name, p in (("host", host), ("guest2", honest)):
            shown = sum(1 for _, line in p.snapshot() if ROGUE_CHAT.match(line))
            if shown > most:
                problems.append("%s showed %d of the rogue's chat lines in %.1f s, more than %d"
                                % (name, shown, seconds, most))
        logged = sum(1 for _, line in host.snapshot()
                     if line.startswith("netdrop id=12 ") and "faster than a person" in line)
        if logged != 1:
            problems.append("the host logged the chat flood's drops %d times, not once" % logged)
    if reference is not None and kind != "none":
        ref = reference["procs"]
        for name in ("host", "guest2"):
            grown = (procs[name].peak_kb - ref[name].peak_kb) / 1024.0
            if grown > args.memory_mb:
                problems.append("%s grew %.1f MB over the reference" % (name, grown))


def describe(result):
    procs = result["procs"]
    host, honest, relay, rogue = (procs.get(n) for n in ("host", "guest2", "relay", "guest1"))
    start = stop = None
    rogue_nation = None
    if rogue:
        started = rogue.find("started slot=")
        found = re.search(r"nation=(\d+)", started or "")
        if found:
            rogue_nation = int(found.group(1))
    if relay:
        for t, line in relay.snapshot():
            if line.startswith("flood start"):
                start = t
    stop = float("inf")  # what the rogue did may be felt to the end
    times = turn_times(honest.snapshot(), start, stop) if honest else []
    during = [ms for _, ms, inside in times if inside]
    during_others = [ms for n, ms, inside in times if inside and n != rogue_nation]
    others = [ms for n, ms, _ in times if n != rogue_nation]
    dropped = host.find("dropped ") if host else None
    rogue_lines = [l for _, l in relay.snapshot() if l.startswith(("flood", "relay closed"))] \
        if relay else []
    return ("%-7s host %6.1f MB  guest %6.1f MB  turn ms: after start %7.1f (others %7.1f, %d turns)"
            "  whole %7.1f (others %7.1f)  host %s  wall %.0f s  %s%s"
            % (result["kind"], host.peak_kb / 1024.0 if host else 0,
               honest.peak_kb / 1024.0 if honest else 0, mean(during), mean(during_others),
               len(during), mean([ms for _, ms, _ in times]), mean(others),
               dropped or "dropped ?", result.get("wall", 0), "; ".join(rogue_lines),
               ("  PROBLEMS: " + "; ".join(result["problems"])) if result["problems"] else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("node")
    parser.add_argument("rogue")
    parser.add_argument("source")
    parser.add_argument("--kinds", default="none,chat,big,version,stall")
    parser.add_argument("--count", type=int, default=200000)
    parser.add_argument("--big-count", type=int, default=100)
    parser.add_argument("--at-phase", type=int, default=8)
    parser.add_argument("--turns", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--map", default="continent.qem")
    parser.add_argument("--timeout", type=int, default=600)
    parser.add_argument("--memory-mb", type=float, default=32.0)
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--pair-turns", type=int, default=20)
    parser.add_argument("--slowdown", type=float, default=1.5)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--keep", help="write each process's output to this folder")
    args = parser.parse_args()
    kinds = args.kinds.split(",")
    if "none" in kinds:
        kinds.remove("none")
        kinds.insert(0, "none")
    reference = None
    failed = False

    def keep(result, name):
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for proc, p in result["procs"].items():
                with open(os.path.join(args.keep, "%s-%s.log" % (name, proc)), "w") as log:
                    log.write("".join("%.3f %s\n" % (t, l) for t, l in p.snapshot()))

    for kind in kinds:
        if kind == "chat":
            # Each chat game side by side with a game in which the rogue
            # leaves.
            paired = argparse.Namespace(**vars(args))
            paired.turns = args.pair_turns
            ratios = []
            for pair in range(max(1, args.pairs)):
                result, beside = play_side_by_side(paired, ["chat", "leave"])
                keep(result, "chat-%d" % pair)
                keep(beside, "chat-%d-beside" % pair)
                if args.check:
                    judge(args, beside, None)
                    judge(args, result, beside)
                measured = slowdown(result, [beside])
                if measured:
                    ratios.append(measured[0])
                print(describe(result), flush=True)
                print("        beside: %s" % describe(beside), flush=True)
                print("        slowdown %s" % ("%.2f (%.1f ms over %.1f ms, %d turns)" % measured
                                              if measured else "not measured"), flush=True)
                failed = failed or bool(result["problems"]) or bool(beside["problems"])
            median = statistics.median(ratios) if ratios else None
            print("chat    slowdown of the honest machines: median %s of %s"
                  % ("%.2f" % median if median is not None else "?",
                     ", ".join("%.2f" % r for r in ratios)), flush=True)
            if args.check and (median is None or median > args.slowdown):
                print("  PROBLEMS: the chat flood slowed the honest machines %s times, more than "
                      "%.2f" % ("?" if median is None else "%.2f" % median, args.slowdown),
                      flush=True)
                failed = True
            continue
        work = tempfile.mkdtemp(prefix="korvan-flood-")
        try:
            result = play(args, kind, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        keep(result, kind)
        if args.check:
            judge(args, result, reference)
        if kind == "none":
            reference = result
        print(describe(result), flush=True)
        failed = failed or bool(result["problems"])
    return 1 if args.check and failed else 0


if __name__ == "__main__":
    sys.exit(main())

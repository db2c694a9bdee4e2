#!/usr/bin/env python3
"""Network games between processes on one machine, every nation played by the
computer player (or, with --people, some by a seeded person), with the state hash of every machine compared after every
nation's turn (tools/net_play_node.cpp is one machine):

  net_play_harness.py NET_PLAY_NODE SOURCE_DIR [options]

  --maps A,B         maps under resources/maps (default: the four-nation maps)
  --seeds 1-20|1,5   seeds (default 1)
  --guests N         guests beside the host (default: every nation but the
                     host's and the computer's)
  --computer N       nations left to the host's computer player (default 0)
  --turns N          rounds to play (default 200; 0 to the game's end)
  --parallel N       games at once (default 1)
  --kill-guest SLOT --at-turn T
                     SIGKILL that guest once the host begins turn T; the
                     others play on and must stay equal
  --hold-leave       with --kill-guest: at turn T the host waits for the
                     killed guest's leave to reach it, plays on its own
                     nation, and takes the leave only once it has begun the
                     next nation's turn (as a busy host's loop meets it
                     late): every machine must still hand the leaver's
                     nation over at the same point of play
  --turn-limit N     the host sets the game's turn limit (default: the map's),
                     so that the game reaches its end by the limit
  --forge-at-turn T  guest 1 sends forged and malformed messages at turn T;
                     every other machine must drop them and stay equal
  --cheat-at-turn T  guest 1 cheats with its own nation: its nation record
                     asks for 4,000,000,000 funds and foreign weapons in its
                     lists, and from turn T on, in its own action phases, it
                     sends well-formed records no person's click could make
                     (a battle seed of its choice, attacks out of range and on
                     an ally, merges far away and into another weapon, victory
                     labels where the label window refuses them); each goes
                     between two chat marks at which every machine reports
                     its state hash and drop counts. The game fails when a
                     cheat changed the game on any machine (named with the
                     tables it changed), the host did not log it exactly once,
                     it reached another guest, a kind was never sent, or the
                     forged funds or lists are in any machine's game
  --cheat-dry        the cheater plans and reports the same rounds but sends
                     no cheat and forges nothing (the honest game the cheats
                     meet once every machine refuses them): every kind must
                     be planned
  --victory-labels N the host turns the victory labels on: 1 on parties,
                     2 on buildings (default: the map's conditions)
  --ally A,B         the host allies nations A and B
  --rogue NET_ROGUE  a rogue program beside the game (tools/net_rogue.cpp):
                     before the guests join it asks for three players on one
                     connection (one is made); it lurks in the lobby without a
                     player and, once joining closes, asks for one (refused),
                     sends in the host's name (closed) and joins again
                     (refused); at --rogue-at-turn T (default 2) it floods the
                     lobby with 200 idle connections, then with 40 that ping
                     without identifying, while a real query must be answered
                     within 1 s each time (--lobby-answer-ms)
  --people S,T       the nations of these slots (0 the host) are played as a
                     person plays: through the clicks, buttons, dialogs and
                     answers a person reaches, with seeded random choices
  --hold-setup       the host waits for guest 1's nation choice to reach it
                     before it looks whether anybody is left to choose (as a
                     busy host meets a quick guest): the game must still
                     start once, with every choice
  --stall-ms N       a node that sees nothing happen this long ends (30000)
  --timeout S        one game's limit in seconds (default 1800)
  --min-turns N      fail a game that compares fewer nation turns
  --dumps            the nodes write their tables at every nation turn, so
                     that the first mismatch is described field by field
                     (the end of the game always is)
  --trace            the nodes log every phase change, action and production
  --keep DIR         keep every node's folder and its output (node.log) there

Prints one line per game and a table at the end: map, seed, rounds played,
how the game ended, nation turns compared, mismatches, milliseconds per
nation turn (the host's), messages dropped (sum over the machines) and wall
time. On a mismatch it names the first differing nation turn and the tables
that differ (header, buildings, nations, hexes, parties, labels, map labels,
war records), and with --dumps the fields; the end of the game is compared
the same way. Exit status 1 when any game has a mismatch, stalls or fails a
check.

The full measurement, from a Release build without sanitizers:

  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVAN_SANITIZE=OFF
  cmake --build build/release --target net_play_node
  python3 tools/net_play_harness.py build/release/tools/net_play_node . \
      --seeds 1-20 --turns 200 --parallel 4 --stall-ms 10000
"""
import argparse
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import shutil
import threading
import time

from net_loopback_support import NodeProcess

FOUR_NATION_MAPS = ["continent.qem", "islands.qem", "large.qem"]
TABLE_NAMES = ["header", "buildings", "nations", "hexes", "parties", "labels", "map-labels",
               "war-records"]
HASH_LINE = re.compile(r"^hash turn=(\d+) nation=(\d+) value=([0-9a-f]+) tables=([0-9a-f,]+)$")
GOOD_ENDS = ("turns", "gameover")


class Node(NodeProcess):
    """One node process; its lines are read by a thread into a queue and
    parsed as they are taken."""

    def __init__(self, name, args):
        super().__init__(name, args, "quit")
        self.hashes = {}  # (turn, nation) -> (value, tables)
        self.order = []
        self.end = None
        self.dropped = None
        self.final = None
        self.timing = None
        self.killed = False
        self.finished = False  # printed its last report line
        self.drops = {}  # "message reason" -> count, of the last entries
        # The cheating guest and the watch (--cheat-at-turn).
        self.cheats = []  # the cheater's records: dicts of their fields
        self.skips = {}  # kind -> the last reason it could not be sent
        self.setup = {}  # kind -> fields of the forged nation record
        self.legit = []  # the cheater's honest changes
        self.marks = {}  # ("begin"|"end", n) -> fields of the mark
        self.audits = {}  # n -> lines of received changes inside cheat n's window
        self.window = None
        self.nations = {}  # nation -> fields at the start of the game

    def take(self, wait=0.0):
        """Handles the lines that came; returns False once the output ended."""
        try:
            line = self.lines.get(timeout=wait) if wait > 0 else self.lines.get_nowait()
        except queue.Empty:
            return True
        while True:
            if line is None:
                self.finished = True
                return False
            self.seen.append(line)
            self._parse(line)
            try:
                line = self.lines.get_nowait()
            except queue.Empty:
                return True

    def _parse(self, line):
        found = HASH_LINE.match(line)
        if found:
            key = (int(found.group(1)), int(found.group(2)))
            self.hashes[key] = (found.group(3), found.group(4))
            self.order.append(key)
        elif line.startswith("end reason="):
            self.end = line.split()[1][len("reason="):]
        elif line.startswith("dropped "):
            self.dropped = int(line.split()[1])
        elif line.startswith("drop message="):
            found = re.match(r"drop message=(\d+) reason=(.*) nation=", line)
            if found:
                key = "%s %s" % (found.group(1), found.group(2))
                self.drops[key] = self.drops.get(key, 0) + 1
        elif line.startswith("netdrop id="):
            found = re.match(r"netdrop id=(\d+) size=\d+ reason=(.*)$", line)
            if found:
                key = "%s %s" % (found.group(1), found.group(2))
                self.drops[key] = self.drops.get(key, 0) + 1
        elif line.startswith("cheat "):
            fields = line_fields(line)
            fields["line"] = line[len("cheat "):]
            self.cheats.append(fields)
        elif line.startswith("cheatskip ") or line.startswith("cheatwait "):
            fields = line_fields(line)
            self.skips[fields.get("kind")] = "%s at turn %s" % (fields.get("reason"),
                                                              fields.get("turn"))
        elif line.startswith("cheatsetup "):
            fields = line_fields(line)
            self.setup[fields.get("kind")] = fields
        elif line.startswith("cheatlegit "):
            self.legit.append(line)
        elif line.startswith("cheatmark "):
            fields = line_fields(line)
            found = re.match(r"cheat-(begin|end)-(\d+)$", fields.get("text", ""))
            if found:
                key = (found.group(1), int(found.group(2)))
                self.marks[key] = fields
                self.window = key[1] if key[0] == "begin" else None
        elif line.startswith("audit "):
            if self.window is not None:
                self.audits.setdefault(self.window, []).append(line[len("audit "):])
        elif line.startswith("nation n="):
            fields = line_fields(line)
            self.nations[int(fields["n"])] = fields
        elif line.startswith("timing "):
            self.timing = float(line.split("ms_per_nation_turn=")[1])
        elif line.startswith("final "):
            self.final = line
            self.finished = True

    def kill(self):
        self.killed = True
        try:
            os.kill(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        self.finish(wait=15)


def line_fields(line):
    """The name=value words of a report line."""
    return dict(word.split("=", 1) for word in line.split() if "=" in word)


def run_rogue(args, arguments, timeout):
    """Runs the rogue program to its end; its report lines."""
    try:
        done = subprocess.run([args.rogue] + arguments, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, encoding="latin-1", timeout=timeout)
        return done.stdout.splitlines()
    except subprocess.TimeoutExpired:
        return ["%s timed out" % arguments[0]]


def judge_rogue(lines, problems, answer_ms):
    """What the rogue program was allowed to do."""
    found = {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        fields = dict(w.split("=", 1) for w in words[1:] if "=" in w)
        key = words[0] + ("." + words[1].split("=")[0] if words[0] == "late" else "")
        if words[0] == "abuse":
            key = "abuse." + fields.get("kind", "?")
        found[key] = fields
        print("  rogue: %s" % line)
    seats = found.get("seats")
    if not seats or seats.get("created") != "1" or seats.get("refused") != "2":
        problems.append("one connection made more or fewer than one player: %s" % seats)
    create = found.get("late.create", {}).get("result")
    if create is None or create == "00000000":
        problems.append("a player was made after joining closed (%s)" % create)
    join = found.get("late.join", {}).get("result")
    if join is None or join == "00000000":
        problems.append("a join was taken after joining closed (%s)" % join)
    if create != "skipped" and found.get("late.forge", {}).get("closed") != "1":
        problems.append("a message in the host's name did not close its connection")
    for kind in ("flood", "ping"):
        abuse = found.get("abuse." + kind)
        if not abuse:
            problems.append("no %s was run" % kind)
            continue
        if abuse["answered"] != abuse["queries"] or int(abuse["max_ms"]) >= answer_ms:
            problems.append("the lobby did not answer in time under the %s: %s" % (kind, abuse))


def wait_lobby_left(host, seconds=20):
    """Until the host's slot list, once it held a player beside the host,
    holds the host alone again."""
    deadline = time.monotonic() + seconds
    while True:
        used = [int(line.split("=")[1]) for line in host.seen if line.startswith("slots used=")]
        if used and used[-1] == 1 and max(used) > 1:
            return
        if time.monotonic() > deadline or not host.take(0.1):
            raise RuntimeError("the rogue's player did not leave the lobby: %s" % host.seen[-5:])


def play_game(args, map_name, seed, work):
    """Plays one game; returns a result dict."""
    source = args.source
    tables = os.path.join(source, "resources", "tables")
    map_path = os.path.join(source, "resources", "maps", map_name)
    guests = args.guests if args.guests is not None else 4 - 1 - args.computer
    common = ["--tables", tables, "--seed", str(seed), "--turns", str(args.turns),
              "--stall-ms", str(args.stall_ms), "--dumps", "1" if args.dumps else "0",
              "--trace", "1" if args.trace else "0"]
    if args.people:
        common += ["--people", args.people]
    if args.cheat_at_turn:
        common += ["--watch", "1"]
    began = time.monotonic()
    nodes = []
    lurker = None
    result = {"map": map_name, "seed": seed, "problems": []}
    try:
        limit = ["--turn-limit", str(args.turn_limit)] if args.turn_limit else []
        if args.victory_labels:
            limit += ["--victory-labels", str(args.victory_labels)]
        if args.ally:
            limit += ["--ally", args.ally]
        if args.hold_setup:
            limit += ["--hold-setup", "1"]
        if args.hold_leave:
            limit += ["--hold-leave", str(args.at_turn)]
        if args.forge_at_turn or args.cheat_at_turn:
            # The forger and the cheater mark each record with a chat line,
            # far faster than a person chats: the host lets them all through.
            limit += ["--chat-burst", "100000"]
        host = Node("host", [args.node, "host", "--port", "0", "--map", map_path,
                             "--guests", str(guests), "--player", "Host",
                             "--folder", os.path.join(work, "host")] + common + limit)
        host.folder = os.path.join(work, "host")
        nodes.append(host)
        port = None
        deadline = time.monotonic() + 20
        while port is None and time.monotonic() < deadline:
            if not host.take(0.2):
                break
            for line in host.seen:
                if line.startswith("hosting port="):
                    port = int(line.split("=")[1])
        if port is None:
            raise RuntimeError("host did not start: %s" % host.seen[-5:])
        if args.rogue:
            address = "127.0.0.1:%d" % port
            result["rogue"] = run_rogue(args, ["seats", "--address", address], 30)
            # Its player leaves the lobby with its connection: the host's slot
            # list holds the host alone again before the guests join in slot
            # order.
            wait_lobby_left(host)
            lurker = subprocess.Popen([args.rogue, "lurk", "--address", address],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      encoding="latin-1")
        for slot in range(1, guests + 1):
            extra = []
            if args.forge_at_turn and slot == 1:
                extra = ["--forge-at-turn", str(args.forge_at_turn)]
            if args.cheat_at_turn and slot == 1:
                extra += ["--cheat-at-turn", str(args.cheat_at_turn)]
                if args.cheat_dry:
                    extra += ["--cheat-dry", "1"]
            guest = Node("guest%d" % slot,
                         [args.node, "join", "--address", "127.0.0.1:%d" % port,
                          "--player", "G%d" % slot,
                          "--folder", os.path.join(work, "guest%d" % slot)] + common + extra)
            guest.slot = slot
            guest.folder = os.path.join(work, "guest%d" % slot)
            nodes.append(guest)
            # Joined in slot order.
            deadline = time.monotonic() + 20
            while not any(l.startswith("welcome slot=") for l in guest.seen):
                if time.monotonic() > deadline or not guest.take(0.1):
                    raise RuntimeError("%s did not join: %s" % (guest.name, guest.seen[-5:]))
        limit = time.monotonic() + args.timeout
        kill_done = False
        abuse_done = False
        while time.monotonic() < limit:
            for node in nodes:
                node.take(0.0)
            if args.kill_guest and not kill_done:
                if any(turn >= args.at_turn for turn, _ in host.order):
                    for node in nodes[1:]:
                        if node.slot == args.kill_guest:
                            node.kill()
                    kill_done = True
            if args.rogue and not abuse_done and any(
                    turn >= args.rogue_at_turn for turn, _ in host.order):
                abuse_done = True
                address = "127.0.0.1:%d" % port
                result["rogue"] += run_rogue(args, ["flood", "--address", address,
                                                    "--count", "200", "--ms", "3000"], 60)
                result["rogue"] += run_rogue(args, ["ping", "--address", address,
                                                    "--count", "40", "--ms", "4000"], 60)
            if all(node.finished or node.killed for node in nodes):
                break
            time.sleep(0.01)
        else:
            result["problems"].append("timeout")
    except RuntimeError as error:
        result["problems"].append(str(error))
    finally:
        if lurker is not None:
            try:
                out, _ = lurker.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                lurker.kill()
                out, _ = lurker.communicate()
            result["rogue"] = result.get("rogue", []) + out.splitlines()
        for node in nodes:
            node.close()
        for node in nodes:
            drain_until = time.monotonic() + 5
            while node.take(0.05) and time.monotonic() < drain_until:
                pass
    result["wall"] = time.monotonic() - began
    if args.keep:
        for node in nodes:
            with open(os.path.join(node.folder, "node.log"), "w") as log:
                log.write("\n".join(node.seen) + "\n")
    judge(args, nodes, result)
    return result


# Field names of the records (packed, as the tables hold them): offset, size.
FIELDS = {
    "header": [("mapTitle", 0, 32), ("turnLimit", 32, 1), ("turn", 33, 1),
               ("buildingCounts", 34, 8), ("currentNation", 42, 1), ("fogOfWar", 43, 1),
               ("mapSize", 44, 1), ("started", 45, 1), ("phase", 46, 1),
               ("viewingNation", 47, 1), ("victoryLabels", 48, 1), ("victoryLabelTarget", 49, 1),
               ("partyLimit", 50, 1), ("unused51", 51, 1), ("productionTypesInUse", 52, 1),
               ("difficulty", 53, 1), ("mapRecords", 54, 32)],
    "buildings": [("kind", 0, 1), ("owner", 1, 1), ("x", 2, 1), ("y", 3, 1), ("vision", 4, 1),
                  ("housing", 5, 1), ("capacity", 6, 1), ("productionMask", 7, 1),
                  ("parties", 8, 16), ("income", 24, 2), ("ownIndex", 26, 1),
                  ("victoryTarget", 27, 1), ("name", 28, 32), ("named", 60, 1), ("lost", 61, 1),
                  ("autoLabel", 62, 1), ("nameShown", 63, 1)],
    "nations": [("name", 0, 16), ("capitalX", 16, 1), ("capitalY", 17, 1),
                ("controller", 18, 1), ("thinkLevel", 19, 1), ("allianceMask", 20, 1),
                ("musicTrack", 21, 1), ("partySlots", 22, 1), ("unused23", 23, 1),
                ("buildingCounts", 24, 8), ("funds", 32, 4), ("defeatedTurn", 36, 1),
                ("annexedBy", 37, 1), ("marketRate", 38, 1), ("unused39", 39, 2),
                ("productionTypeName", 41, 16), ("unused57", 57, 2), ("productionType", 59, 1),
                ("productionLists", 60, 60)],
    "hexes": [("terrain", 0, 1), ("owner", 1, 1), ("party", 2, 1), ("building", 3, 1),
              ("roads", 4, 1), ("visibility", 5, 1)],
    "parties": [("name", 0, 16), ("weapon", 16, 1), ("machines", 17, 1), ("x", 18, 1),
                ("y", 19, 1), ("fuel", 20, 2), ("flags", 22, 2), ("experience", 24, 1),
                ("morale", 25, 1), ("cargoCount", 26, 1), ("ammunition", 27, 1),
                ("cargo", 28, 6), ("carrier", 34, 1), ("labels", 35, 4)],
}


def read_dump(path):
    tables = {}
    try:
        with open(path, "rb") as source:
            data = source.read()
    except OSError:
        return None
    at = 0
    while at + 24 <= len(data):
        name = data[at:at + 16].split(b"\0")[0].decode()
        size = int.from_bytes(data[at + 16:at + 20], "little")
        count = int.from_bytes(data[at + 20:at + 24], "little")
        at += 24
        tables[name] = (size, [data[at + i * size:at + (i + 1) * size] for i in range(count)])
        at += size * count
    return tables


def describe_dump_diff(path_a, path_b, limit=12):
    """The differing fields of two dumps, as "table[index].field a!=b"."""
    a, b = read_dump(path_a), read_dump(path_b)
    if not a or not b:
        return []
    out = []
    for name, (size, records) in a.items():
        other = b.get(name, (size, []))[1]
        for index, (ra, rb) in enumerate(zip(records, other)):
            if ra == rb:
                continue
            fields = FIELDS.get(name, [])
            named = False
            for field, offset, width in fields:
                if offset + width <= size and ra[offset:offset + width] != rb[offset:offset + width]:
                    out.append("%s[%d].%s %s!=%s" % (name, index, field,
                                                     ra[offset:offset + width].hex(),
                                                     rb[offset:offset + width].hex()))
                    named = True
            if not named:
                diff = [i for i in range(size) if ra[i] != rb[i]]
                out.append("%s[%d] bytes %s" % (name, index, ",".join(map(str, diff[:8]))))
            if len(out) >= limit:
                return out + ["..."]
    return out


def judge(args, nodes, result):
    if not nodes:
        result.update(turns=0, end="none", compared=0, mismatches=0, ms=0.0, dropped=0)
        return
    host = nodes[0]
    result["end"] = host.end or "none"
    result["turns"] = max([turn for turn, _ in host.order] or [0])
    result["ms"] = host.timing or 0.0
    result["dropped"] = sum(node.dropped or 0 for node in nodes)
    keys = set()
    for node in nodes:
        keys.update(node.hashes)
    compared = 0
    mismatches = 0
    first = None
    for key in sorted(keys):
        values = [(node.name, node.hashes[key]) for node in nodes if key in node.hashes]
        if len(values) < 2:
            continue
        compared += 1
        if len(set(value for _, (value, _) in values)) > 1:
            mismatches += 1
            if first is None:
                first = (key, values)
    result["compared"] = compared
    result["mismatches"] = mismatches
    if first:
        (turn, nation), values = first
        reference_name, (reference, reference_tables) = values[0]
        parts = []
        for name, (value, tables) in values[1:]:
            if value == reference:
                continue
            differing = [TABLE_NAMES[i] for i, (a, b) in
                         enumerate(zip(reference_tables.split(","), tables.split(",")))
                         if a != b]
            parts.append("%s vs %s: %s" % (name, reference_name, "+".join(differing)))
        result["problems"].append("first mismatch turn=%d nation=%d: %s"
                                  % (turn, nation, "; ".join(parts)))
        dump = "turn-%d-%d.bin" % (turn, nation)
        for node in nodes[1:]:
            if key_differs(node, host, (turn, nation)):
                fields = describe_dump_diff(os.path.join(host.folder, dump),
                                            os.path.join(node.folder, dump))
                if fields:
                    result["problems"].append("  host vs %s: %s"
                                              % (node.name, "; ".join(fields)))
        for node in nodes:
            if node.drops:
                result["problems"].append("%s dropped (last entries, message reason x count): %s"
                                          % (node.name, ", ".join(
                                              "%s x%d" % item for item in
                                              sorted(node.drops.items()))))
    for node in nodes:
        if node.killed:
            continue
        if node.end not in GOOD_ENDS:
            result["problems"].append("%s ended %s: %s" % (node.name, node.end,
                                                           " | ".join(node.seen[-6:])))
    # Where the game ended, every machine that saw its end holds the same game.
    finals = {}
    node_by_name = {node.name: node for node in nodes}
    for node in nodes:
        found = node.final and re.match(r"final value=([0-9a-f]+) .*tables=([0-9a-f,]+)$",
                                        node.final)
        if found and not node.killed:
            finals[node.name] = (found.group(1), found.group(2))
    if host.end == "gameover" and "host" in finals:
        value, tables = finals["host"]
        for name, (other, other_tables) in sorted(finals.items()):
            if other != value:
                differing = [TABLE_NAMES[i] for i, (a, b) in
                             enumerate(zip(tables.split(","), other_tables.split(",")))
                             if a != b]
                fields = describe_dump_diff(os.path.join(host.folder, "final.bin"),
                                            os.path.join(node_by_name[name].folder,
                                                         "final.bin"))
                result["problems"].append("final state of %s differs from the host's: %s"
                                          % (name, "+".join(differing)))
                if fields:
                    result["problems"].append("  host vs %s: %s" % (name, "; ".join(fields)))
    # Machines that played on must have seen the same nation turns.
    survivors = [node for node in nodes if not node.killed]
    counts = set(len(node.hashes) for node in survivors)
    if len(counts) > 1:
        result["problems"].append("nation turns differ: %s" % ", ".join(
            "%s=%d" % (node.name, len(node.hashes)) for node in survivors))
    if args.min_turns and compared < args.min_turns:
        result["problems"].append("only %d nation turns compared" % compared)
    if args.kill_guest:
        killed = [node for node in nodes if node.killed]
        if not killed:
            result["problems"].append("no guest was killed")
        elif host.order and max(t for t, _ in host.order) <= args.at_turn:
            result["problems"].append("the game did not go on after the kill")
    if args.rogue:
        judge_rogue(result.get("rogue", []), result["problems"], args.lobby_answer_ms)
    if args.people:
        # Every person must have played: selected parties and ended phases.
        slots = set(int(t) for t in args.people.split(",") if t.strip())
        for node in nodes:
            slot = 0 if node is host else getattr(node, "slot", -1)
            if slot not in slots or node.killed:
                continue
            line = next((l for l in node.seen if l.startswith("person ")), None)
            if not line:
                result["problems"].append("%s played no person's turn" % node.name)
                continue
            result.setdefault("people", []).append("%s: %s" % (node.name, line[7:]))
            played = dict(kv.split("=") for kv in line[7:].split())
            if int(played.get("phases", 0)) == 0:
                result["problems"].append("%s ended no phase as a person" % node.name)
    if args.cheat_at_turn:
        judge_cheats(args, nodes, result)
    if args.forge_at_turn:
        forger = [node for node in nodes[1:] if node.slot == 1]
        if not forger or not any(l.startswith("forged count=") for l in forger[0].seen):
            result["problems"].append("nothing was forged")
        for node in nodes:
            if node.name == "guest1" or node.killed:
                continue
            if not node.dropped:
                result["problems"].append("%s dropped nothing" % node.name)


CHEAT_KINDS = ["control", "seed", "range-near", "range-far", "merge-far", "merge-weapon"]
ALLY_KINDS = ["ally"]
VICTORY_KINDS = ["victory-foreign-building", "victory-foreign-party", "victory-plain-hex",
                 "victory-card2", "victory-move", "victory-remove"]
FORGED_FUNDS = 4000000000
MOST_FUNDS = 9999999  # the most the nation form takes


def judge_cheats(args, nodes, result):
    """What the cheating guest's records did on every machine."""
    problems = result["problems"]
    report = result.setdefault("cheats", [])
    cheater = next((node for node in nodes[1:] if node.slot == 1), None)
    if cheater is None:
        problems.append("no cheating guest")
        return
    host = nodes[0]
    watched = [node for node in nodes if not node.killed]
    required = list(CHEAT_KINDS)
    if args.ally:
        required += ALLY_KINDS
    if args.victory_labels:
        required += VICTORY_KINDS
    sent = set(cheat.get("kind") for cheat in cheater.cheats)
    for kind in required:
        if kind not in sent:
            problems.append("cheat %s was never sent (%s)"
                            % (kind, cheater.skips.get(kind, "its turn never came")))
    if args.cheat_dry:
        report.extend("planned " + cheat["line"] for cheat in cheater.cheats)
        return
    for cheat in cheater.cheats:
        n = int(cheat["n"])
        applied = []
        faults = []
        host_drops = None
        for node in watched:
            begin, end = node.marks.get(("begin", n)), node.marks.get(("end", n))
            if not begin or not end:
                faults.append("%s saw no marks" % node.name)
                continue
            if begin["value"] != end["value"]:
                tables = [TABLE_NAMES[i] for i, (a, b) in
                          enumerate(zip(begin["tables"].split(","), end["tables"].split(",")))
                          if a != b]
                applied.append("%s (%s)" % (node.name, "+".join(tables) or "?"))
            drops = (int(end["net"]) + int(end["sync"])) - (int(begin["net"]) + int(begin["sync"]))
            if node is host:
                host_drops = drops
                if drops != 1:
                    faults.append("the host logged %d refusals, not one" % drops)
            else:
                relayed = [line for line in node.audits.get(n, [])
                           if line.startswith("msg=38") or line.startswith("msg=43")]
                if drops or relayed:
                    faults.append("it reached %s (%d dropped, %d received)"
                                  % (node.name, drops, len(relayed)))
        verdict = "APPLIED on " + ", ".join(applied) if applied else "refused everywhere"
        line = "cheat %d %s: %s; host drops %s" % (n, cheat["kind"], verdict,
                                                   "?" if host_drops is None else host_drops)
        if faults:
            line += "; " + "; ".join(faults)
        line += "  [" + cheat["line"] + "]"
        if not applied and not faults:
            report.append(line)
            continue
        problems.append(line)
        for node in watched:
            for audit in node.audits.get(n, []):
                if "changed=1" in audit:
                    problems.append("    %s applied %s" % (node.name, audit))
    # The drop logs at the end (their last entries).
    report.append("drop logs: " + "; ".join(
        "%s %d%s" % (node.name, node.dropped or 0,
                     " (" + ", ".join("%s x%d" % item for item in sorted(node.drops.items())) + ")"
                     if node.drops else "")
        for node in watched))
    # The forged nation record.
    funds = cheater.setup.get("setup-funds")
    lists = cheater.setup.get("setup-lists")
    if not funds or not lists:
        problems.append("the forged nation record was never sent")
        return
    nation = int(funds["nation"])
    foreign = set(int(w) for w in lists.get("foreign", "none").split(",") if w.isdigit())
    for node in watched:
        found = node.nations.get(nation)
        if not found:
            problems.append("%s reported no nation %d at the start" % (node.name, nation))
            continue
        value = int(found["funds"])
        if value == FORGED_FUNDS or value > MOST_FUNDS:
            problems.append("forged funds APPLIED on %s: nation %d has %d (honest %s)"
                            % (node.name, nation, value, funds["honest"]))
        if lists.get("types") == "1":
            held = bytes.fromhex(found["lists"])
            present = sorted(foreign & set(held))
            if present:
                problems.append("forged production lists APPLIED on %s: nation %d lists %d "
                                "weapons outside its type (%s)"
                                % (node.name, nation, len(present),
                                   ",".join(map(str, present))))
    report.append("setup: nation %d asked for funds %s (honest %s) and %d foreign weapons; "
                  "at the start: %s" % (nation, funds["sent"], funds["honest"], len(foreign),
                                        ", ".join("%s funds=%s" % (node.name,
                                                                   node.nations.get(nation, {}).get(
                                                                       "funds", "?"))
                                                  for node in watched)))


def key_differs(node, host, key):
    return key in node.hashes and key in host.hashes and node.hashes[key][0] != host.hashes[key][0]


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            low, high = part.split("-")
            seeds.extend(range(int(low), int(high) + 1))
        elif part:
            seeds.append(int(part))
    return seeds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("node")
    parser.add_argument("source")
    parser.add_argument("--maps", default=",".join(FOUR_NATION_MAPS))
    parser.add_argument("--seeds", default="1")
    parser.add_argument("--guests", type=int)
    parser.add_argument("--computer", type=int, default=0)
    parser.add_argument("--turns", type=int, default=200)
    parser.add_argument("--parallel", type=int, default=1)
    parser.add_argument("--kill-guest", type=int, default=0)
    parser.add_argument("--at-turn", type=int, default=3)
    parser.add_argument("--forge-at-turn", type=int, default=0)
    parser.add_argument("--turn-limit", type=int, default=0)
    parser.add_argument("--cheat-at-turn", type=int, default=0)
    parser.add_argument("--cheat-dry", action="store_true")
    parser.add_argument("--victory-labels", type=int, default=0)
    parser.add_argument("--ally", default="")
    parser.add_argument("--rogue")
    parser.add_argument("--rogue-at-turn", type=int, default=2)
    parser.add_argument("--lobby-answer-ms", type=int, default=1000)
    parser.add_argument("--people", default="")
    parser.add_argument("--hold-setup", action="store_true")
    parser.add_argument("--hold-leave", action="store_true")
    parser.add_argument("--stall-ms", type=int, default=30000)
    parser.add_argument("--timeout", type=float, default=1800)
    parser.add_argument("--min-turns", type=int, default=0)
    parser.add_argument("--dumps", action="store_true")
    parser.add_argument("--trace", action="store_true")
    parser.add_argument("--keep", help="keep the nodes' folders (and logs) here")
    args = parser.parse_args()

    games = [(m, s) for m in args.maps.split(",") for s in parse_seeds(args.seeds)]
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    work = args.keep or tempfile.mkdtemp(prefix="net_play_")
    results = []
    lock = threading.Lock()
    pending = list(enumerate(games))
    began = time.monotonic()

    def worker():
        while True:
            with lock:
                if not pending:
                    return
                index, (map_name, seed) = pending.pop(0)
            folder = os.path.join(work, "game%d" % index)
            result = play_game(args, map_name, seed, folder)
            with lock:
                results.append(result)
                lines = result["problems"] + ["note: " + n for n in result.get("notes", [])]
                lines += ["  " + n for n in result.get("cheats", [])]
                print(format_row(result) + ("" if not lines else "\n    " + "\n    ".join(lines)))
                sys.stdout.flush()

    try:
        threads = [threading.Thread(target=worker) for _ in range(max(1, args.parallel))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    results.sort(key=lambda r: (r["map"], r["seed"]))
    print()
    print(HEADER)
    for result in results:
        print(format_row(result))
    failed = [r for r in results if r["problems"] or r["mismatches"]]
    print("games %d, failed %d, mismatched nation turns %d of %d, wall %.1f s"
          % (len(results), len(failed), sum(r["mismatches"] for r in results),
             sum(r["compared"] for r in results), time.monotonic() - began))
    # A game that could not be played at all (its worker raised) fails too.
    if len(results) < len(games):
        print("games not played: %d of %d" % (len(games) - len(results), len(games)))
        return 1
    return 1 if failed else 0


HEADER = "%-14s %5s %6s %-9s %8s %10s %9s %8s %8s" % (
    "map", "seed", "rounds", "end", "compared", "mismatches", "ms/turn", "dropped", "wall s")


def format_row(r):
    return "%-14s %5d %6d %-9s %8d %10d %9.2f %8d %8.1f" % (
        r["map"], r["seed"], r.get("turns", 0), r.get("end", "none"), r.get("compared", 0),
        r.get("mismatches", 0), r.get("ms", 0.0), r.get("dropped", 0), r.get("wall", 0.0))


if __name__ == "__main__":
    sys.exit(main())

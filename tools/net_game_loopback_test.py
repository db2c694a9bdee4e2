#!/usr/bin/env python3
"""A network game between processes on one machine: the game's network
object over the socket provider, with the net_game_node driver:

  net_game_loopback_test.py NET_GAME_NODE SOURCE_DIR

A host and three guests get their slots (message 1) and everybody's slot
list shows the four players (message 2); a fifth player is refused by the
game (message 3); a map and a saved game arrive as the host sent them, each
guest acknowledges, and the host's all-acknowledged flag comes up only after
the last guest has the file; files that the loaders leave as they are arrive
byte for byte as the host's file; a guest leaving while the players gather
frees its slot without a player-left notice; the host's loss is noticed by
the guests as the server gone.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_loopback_support import NodeProcess, run_in_work_folder  # noqa: E402

MAP_BYTES = 41870
GAME_BYTES = 64778
DESCRIPTION = (16, 16 + 512)  # a saved game's description: each machine writes its own


def read(path):
    with open(path, "rb") as source:
        return source.read()


def stable_copy(source, target, size):
    """The shipped file copied whole (its generator may be writing it)."""
    for _ in range(100):
        data = read(source)
        if len(data) == size:
            with open(target, "wb") as out:
                out.write(data)
            return target
        time.sleep(0.05)
    raise AssertionError("%s is not %d bytes" % (source, size))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    return run_in_work_folder("net_game_loopback_",
                              lambda work, nodes: run(sys.argv[1], sys.argv[2], work, nodes))


def run(exe, source, work, nodes):
    tables = os.path.join(source, "resources", "tables")
    began = time.monotonic()

    def start(name, args):
        node = NodeProcess(name, [exe] + args + ["--player", name, "--tables", tables,
                                                 "--folder", os.path.join(work, name)], "quit")
        node.folder = os.path.join(work, name)
        nodes.append(node)
        return node

    # A session for eight lets the game itself refuse a fifth player (the
    # provider would refuse it in a session for four).
    host = start("Host", ["host", "--port", "0", "--max", "8"])
    port = int(host.expect(r"^hosting port=(\d+)$").group(1))
    address = "127.0.0.1:%d" % port

    guests = []
    for slot, name in enumerate(("Ken", "Aya", "Jo"), 1):
        guest = start(name, ["join", "--address", address])
        guest.expect(r"^joined session=")
        guest.expect(r"^welcome slot=%d " % slot)
        guest.slot = slot
        guests.append(guest)
    ken, aya, jo = guests
    full = r"^slots used=1111 names=Host,Ken,Aya,Jo$"
    for node in [host] + guests:
        node.expect(full)
    host.command("slots")
    host.expect(r"^own slots used=1111 names=Host,Ken,Aya,Jo count=4$")

    # The fifth gets message 3: refused, its session closed.
    fifth = start("Mei", ["join", "--address", address])
    fifth.expect(r"^joined session=")
    fifth.expect(r"^rejected$")
    fifth.expect(r"^box text=")
    fifth.command("quit")
    fifth.expect(r"^closed$")
    assert not any(line.startswith("welcome") for line in fifth.seen), fifth.seen
    host.command("slots")
    host.expect(r"^own slots used=1111 ")

    # A map: the last guest holds its hand-overs, so its acknowledgement
    # comes last; the host's flag stays down until it has come.
    duel_map = stable_copy(os.path.join(source, "resources", "maps", "duel.qem"),
                           os.path.join(work, "duel.qem"), MAP_BYTES)
    duel_game = stable_copy(os.path.join(source, "resources", "maps", "duel.qeg"),
                            os.path.join(work, "duel.qeg"), GAME_BYTES)
    jo.command("hold")
    jo.expect(r"^ok hold$")
    host.command("sendmap " + duel_map)
    host.expect(r"^sent kind=1 size=%d " % MAP_BYTES)
    sent = read(os.path.join(host.folder, "sent.bin"))
    for guest in (ken, aya):
        guest.expect(r"^file kind=1 ok size=%d " % MAP_BYTES)
        assert read(os.path.join(guest.folder, "temp.qem")) == sent, guest.name
    time.sleep(0.5)  # the two acknowledgements reach the host meanwhile
    host.command("ackflag")
    host.expect(r"^ackflag=0$")
    assert not any(line == "acked" for line in host.seen), host.seen
    jo.command("release")
    jo.expect(r"^file kind=1 ok size=%d " % MAP_BYTES)
    assert read(os.path.join(jo.folder, "temp.qem")) == sent
    host.expect(r"^acked$")
    host.command("ackflag")
    host.expect(r"^ackflag=1$")
    normal_map = os.path.join(work, "normal.qem")
    shutil.copyfile(os.path.join(ken.folder, "temp.qem"), normal_map)

    # A saved game: as sent, but for the description each machine writes.
    host.command("sendgame " + duel_game)
    host.expect(r"^sent kind=4 size=%d " % GAME_BYTES)
    sent = read(os.path.join(host.folder, "sent.bin"))
    assert sent == read(duel_game)
    low, high = DESCRIPTION
    for guest in guests:
        guest.expect(r"^file kind=4 ok size=%d " % GAME_BYTES)
        got = read(os.path.join(guest.folder, "temp.qem"))
        assert got[:low] == sent[:low] and got[high:] == sent[high:], guest.name
    host.expect(r"^acked$")
    normal_game = os.path.join(work, "normal.qeg")
    shutil.copyfile(os.path.join(ken.folder, "temp.qem"), normal_game)

    # Files the loaders keep as they are arrive as the host's file, byte for
    # byte.
    for command, path, kind, size in (("sendmap", normal_map, 1, MAP_BYTES),
                                       ("sendgame", normal_game, 4, GAME_BYTES)):
        host.command("%s %s" % (command, path))
        host.expect(r"^sent kind=%d " % kind)
        for guest in guests:
            guest.expect(r"^file kind=%d ok size=%d " % (kind, size))
            assert read(os.path.join(guest.folder, "temp.qem")) == read(path), guest.name
        host.expect(r"^acked$")

    # Aya leaves while the players gather: her slot is free again, nobody is
    # told that a player left.
    mark = len(host.seen)
    aya.command("quit")
    aya.expect(r"^closed$")
    for node in (host, ken, jo):
        node.expect(r"^slots used=1101 names=Host,Ken,,Jo$")
    host.command("slots")
    host.expect(r"^own slots used=1101 names=Host,Ken,,Jo count=3$")
    notices = [line for line in host.seen[mark:] if line.startswith(("left ", "message "))]
    assert not notices, notices

    # The host is lost: each guest hears that the server is gone.
    host.command("crash")
    for guest in (ken, jo):
        guest.expect(r"^left slot=0 server=1$")
        guest.expect(r"^message ms=3000 closes=1$")
        guest.expect(r"^session closed$")
        guest.command("quit")
        guest.expect(r"^closed$")
    print("net game loopback: all passed in %.1f s" % (time.monotonic() - began))
    return 0


if __name__ == "__main__":
    sys.exit(main())

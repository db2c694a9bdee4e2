#!/usr/bin/env python3
"""Network sessions between processes on one machine, over the socket
provider, with the net_node driver:

  net_loopback_test.py NET_NODE [--runner CMD]

A host and three guests join and get their player numbers; messages relay
between every pair; file-sized messages (41870 and 64778 bytes) arrive byte
for byte; a fifth player is refused; a guest that leaves shows on the host as
destroyed with the local data the host gave it; the host's end and a frozen
host are both noticed by the guests. Prints the connect times and the
throughput of 64 KB messages. --runner puts a command (e.g. a Wine runner)
before each node.
"""
import os
import random
import signal
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_loopback_support import NodeProcess, run_in_work_folder  # noqa: E402


def start(nodes, name, args, runner):
    node = NodeProcess(name, runner + args, "leave")
    nodes.append(node)
    return node


def crc(data):
    return "%08x" % (zlib.crc32(data) & 0xFFFFFFFF)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    node_exe = sys.argv[1]
    runner = []
    if len(sys.argv) >= 4 and sys.argv[2] == "--runner":
        runner = sys.argv[3].split()
    return run_in_work_folder("net_loopback_",
                              lambda work, nodes: run(node_exe, runner, work, nodes))


def run(node_exe, runner, work, nodes):
    host = start(nodes, "host", [node_exe, "host", "--port", "0", "--player", "Host",
                                 "--name", "Loopback"], runner)
    port = int(host.expect(r"^hosting port=(\d+)").group(1))
    host.expect(r"^player id=1$")
    address = "127.0.0.1:%d" % port

    guests = {}
    for name in ("A", "B", "C"):
        save = os.path.join(work, name)
        os.mkdir(save)
        guest = start(nodes, name, [node_exe, "join", "--address", address, "--player", name,
                                    "--save", save], runner)
        found = guest.expect(r"^player id=(\d+) search_ms=(\d+) connect_ms=(\d+)")
        guest.id = int(found.group(1))
        guest.save = save
        print("guest %s: player %d, found in %s ms, joined in %s ms"
              % (name, guest.id, found.group(2), found.group(3)))
        host.expect(r"^created id=%d players=\d name=%s$" % (guest.id, name))
        guests[name] = guest
    a, b, c = guests["A"], guests["B"], guests["C"]
    assert [a.id, b.id, c.id] == [2, 3, 4], [a.id, b.id, c.id]
    # The first guest heard of the two after it.
    a.expect(r"^created id=3 ")
    a.expect(r"^created id=4 ")

    # Relaying: a guest to all, guest to guest, host to all, guest to host.
    a.command("send 0 hello-from-A")
    for node in (host, b, c):
        node.expect(r"^recv from=2 to=\d+ size=12 crc=\w+ text=hello-from-A$")
    b.command("send %d B-to-C" % c.id)
    c.expect(r"^recv from=3 to=4 .* text=B-to-C$")
    host.command("send 0 host-to-all")
    for node in (a, b, c):
        node.expect(r"^recv from=1 to=%d .* text=host-to-all$" % node.id)
    c.command("send 1 C-to-host")
    host.expect(r"^recv from=4 to=1 .* text=C-to-host$")

    # A fifth player finds the session full.
    fifth = start(nodes, "E", [node_exe, "join", "--address", address, "--player", "E"], runner)
    fifth.expect(r"^error join result=8877014a$")

    # File-sized messages: the host to every guest, a guest to a guest.
    rng = random.Random(7)
    files = {}
    for size in (41870, 64778):
        # Runs and noise, like a map or a saved game.
        data = bytearray()
        while len(data) < size:
            if rng.random() < 0.5:
                data += bytes([rng.randrange(256)]) * rng.randrange(1, 300)
            else:
                data += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64)))
        data = bytes(data[:size])
        path = os.path.join(work, "payload-%d.bin" % size)
        with open(path, "wb") as out:
            out.write(data)
        files[size] = (path, data)
    received = {name: 0 for name in guests}

    def expect_file(node, sender, size):
        path, data = files[size]
        found = node.expect(r"^recv from=%d to=%d size=(\d+) crc=(\w+)$" % (sender, node.id))
        assert int(found.group(1)) == size and found.group(2) == crc(data), found.group(0)
        received[node.name] += 1
        with open(os.path.join(node.save, "recv-%d.bin" % saved_index(node)), "rb") as got:
            assert got.read() == data, "%s: message differs from the file" % node.name

    def saved_index(node):
        # Every data message the node received so far, in order.
        return sum(1 for line in node.seen if line.startswith("recv "))

    for size in (41870, 64778):
        host.command("sendfile 0 %s" % files[size][0])
        for node in (a, b, c):
            expect_file(node, 1, size)
    b.command("sendfile %d %s" % (a.id, files[64778][0]))
    expect_file(a, b.id, 64778)

    # Throughput: twenty 64778-byte messages from the host to one guest.
    began = time.monotonic()
    for _ in range(20):
        host.command("sendfile %d %s" % (c.id, files[64778][0]))
    for _ in range(20):
        c.expect(r"^recv from=1 to=4 size=64778 crc=%s$" % crc(files[64778][1]))
    spent = time.monotonic() - began
    print("throughput: 20 x 64778 bytes in %.3f s (%.1f MB/s, %.1f ms a message)"
          % (spent, 20 * 64778 / spent / 1e6, spent * 1000 / 20))

    # B leaves: the host sees it destroyed with the local data it set.
    host.command("setdata %d 42" % b.id)
    host.expect(r"^ok setdata$")
    b.command("leave")
    b.expect(r"^left$")
    host.expect(r"^destroyed id=3 flags=0 size=4 data=42$")
    a.expect(r"^destroyed id=3 flags=0 size=0 data=0$")
    c.expect(r"^destroyed id=3 flags=0 ")

    # The host ends without closing: the guests see the server player go.
    began = time.monotonic()
    host.command("crash")
    for node in (a, c):
        node.expect(r"^destroyed id=1 flags=100 ")
        node.expect(r"^sessionlost$")
    print("host's end noticed by both guests in %.0f ms" % ((time.monotonic() - began) * 1000))
    a.command("send 1 anyone")
    a.expect(r"^error send result=88770168$")

    if runner or not hasattr(signal, "SIGSTOP"):
        print("net loopback: all passed (a frozen host is tried natively only)")
        return 0
    # A frozen host (its process stopped) is noticed by the keepalive.
    frozen = start(nodes, "frozen", [node_exe, "host", "--port", "0", "--player", "Frozen",
                                     "--keepalive", "200,1500"], runner)
    frozen_port = int(frozen.expect(r"^hosting port=(\d+)").group(1))
    guest = start(nodes, "G", [node_exe, "join", "--address", "127.0.0.1:%d" % frozen_port,
                               "--player", "G", "--keepalive", "200,1500"], runner)
    guest.expect(r"^player id=2 ")
    began = time.monotonic()
    os.kill(frozen.proc.pid, signal.SIGSTOP)
    try:
        guest.expect(r"^destroyed id=1 flags=100 ")
        guest.expect(r"^sessionlost$")
        print("frozen host noticed in %.0f ms" % ((time.monotonic() - began) * 1000))
    finally:
        os.kill(frozen.proc.pid, signal.SIGKILL)
        frozen.proc.wait()
    print("net loopback: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

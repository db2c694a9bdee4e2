#!/usr/bin/env python3
"""A network game across two real network stacks: two network namespaces
joined by a virtual Ethernet link, the host in one and the guest in the
other. The guest is given no address: it finds the host by the broadcast
search on its network (its own loopback holds nobody), joins and plays; both
must hold the same game after every nation's turn and at the end. A second
guest then joins another game by the host's typed address.

  net_namespace_test.py NET_PLAY_NODE SOURCE_DIR [--turns N] [--seed S]

Needs root and a system that makes network namespaces (ip netns); where
they cannot be made it says why and exits with status 77 (skipped).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
HASH_LINE = re.compile(r"^hash turn=(\d+) nation=(\d+) value=([0-9a-f]+)")


def ip(*args, check=True):
    return subprocess.run(["ip"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          encoding="latin-1", check=check)


class Node:
    def __init__(self, name, args, env=None):
        self.name = name
        self.lines = []
        self.lock = threading.Lock()
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, encoding="latin-1", bufsize=1,
                                     env=env)
        self.ended = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\r\n"))
        self.ended = True

    def seen(self):
        with self.lock:
            return list(self.lines)

    def find(self, prefix):
        for line in self.seen():
            if line.startswith(prefix):
                return line
        return None

    def wait_for(self, prefix, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            line = self.find(prefix)
            if line is not None:
                return line
            if self.ended:
                break
            time.sleep(0.05)
        raise AssertionError("%s: no line %r; last: %s" % (self.name, prefix, self.seen()[-10:]))

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.flush()
            except (BrokenPipeError, OSError, ValueError):
                pass
            try:
                self.proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def make_link(tag):
    """Two namespaces joined by a veth pair: their names and the host side's
    address. Raises OSError with the reason when the system refuses."""
    host_ns, guest_ns = "kv%s-h" % tag, "kv%s-g" % tag
    host_if, guest_if = "kv%sh" % tag, "kv%sg" % tag
    steps = [
        ["netns", "add", host_ns],
        ["netns", "add", guest_ns],
        ["link", "add", host_if, "type", "veth", "peer", "name", guest_if],
        ["link", "set", host_if, "netns", host_ns],
        ["link", "set", guest_if, "netns", guest_ns],
        ["-n", host_ns, "addr", "add", "10.231.7.1/24", "dev", host_if],
        ["-n", guest_ns, "addr", "add", "10.231.7.2/24", "dev", guest_if],
        ["-n", host_ns, "link", "set", "lo", "up"],
        ["-n", guest_ns, "link", "set", "lo", "up"],
        ["-n", host_ns, "link", "set", host_if, "up"],
        ["-n", guest_ns, "link", "set", guest_if, "up"],
    ]
    for step in steps:
        done = ip(*step, check=False)
        if done.returncode != 0:
            raise OSError("ip %s: %s" % (" ".join(step), done.stdout.strip()))
    # A process must be able to run in each.
    for ns in (host_ns, guest_ns):
        done = ip("netns", "exec", ns, "true", check=False)
        if done.returncode != 0:
            raise OSError("ip netns exec %s: %s" % (ns, done.stdout.strip()))
    return host_ns, guest_ns, "10.231.7.1"


def remove_link(tag):
    for ns in ("kv%s-h" % tag, "kv%s-g" % tag):
        ip("netns", "del", ns, check=False)


def hashes(node):
    return {(m.group(1), m.group(2)): m.group(3)
            for line in node.seen() for m in [HASH_LINE.match(line)] if m}


def play(args, work, host_ns, guest_ns, address, label):
    """One game, the host in host_ns and one guest in guest_ns; the guest
    searches the local networks when address is None."""
    source = args.source
    common = ["--tables", os.path.join(source, "resources", "tables"), "--seed", str(args.seed),
              "--turns", str(args.turns), "--stall-ms", "60000"]
    nodes = []
    try:
        host = Node("host", ["ip", "netns", "exec", host_ns, args.node, "host", "--port", "0",
                             "--guests", "1", "--player", "Host", "--map",
                             os.path.join(source, "resources", "maps", "continent.qem"),
                             "--folder", os.path.join(work, label + "-host")] + common)
        nodes.append(host)
        port = int(host.wait_for("hosting port=", 30).split("=")[1])
        env = dict(os.environ)
        guest_args = ["ip", "netns", "exec", guest_ns, args.node, "join", "--player", "G1",
                      "--folder", os.path.join(work, label + "-guest")] + common
        if address is None:
            env["KORVAN_NET_ADDRESS"] = ""  # the local networks
        else:
            guest_args += ["--address", "%s:%d" % (address, port)]
        guest = Node("guest", guest_args, env)
        nodes.append(guest)
        guest.wait_for("joined session=", 30)
        guest.wait_for("welcome slot=1", 30)
        for node in (host, guest):
            node.wait_for("final ", args.timeout)
        ours, theirs = hashes(host), hashes(guest)
        common_turns = set(ours) & set(theirs)
        assert len(common_turns) >= 4, "%s: only %d nation turns compared" % (
            label, len(common_turns))
        differing = sorted(k for k in common_turns if ours[k] != theirs[k])
        if differing:
            # Each machine's hash line of the first differing turn names the
            # tables that differ.
            turn, nation = differing[0]
            mark = "hash turn=%s nation=%s " % (turn, nation)
            lines = ["%s: %s" % (node.name, line) for node in (host, guest)
                     for line in node.seen() if line.startswith(mark)]
            raise AssertionError("%s: the games differ at %s\n  %s"
                                 % (label, differing[:3], "\n  ".join(lines)))
        finals = [node.find("final ").split()[1] for node in (host, guest)]
        assert finals[0] == finals[1], "%s: the final games differ" % label
        end = host.find("end reason=")
        assert end.split()[1] in ("reason=turns", "reason=gameover"), end
        print("%s: port %d, %d nation turns equal, %s" % (label, port, len(common_turns), end))
    finally:
        for node in nodes:
            node.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("node")
    parser.add_argument("source")
    parser.add_argument("--turns", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=int, default=300)
    args = parser.parse_args()
    if not hasattr(os, "geteuid") or os.geteuid() != 0:
        print("SKIP: network namespaces need root")
        return SKIP
    if shutil.which("ip") is None:
        print("SKIP: no ip command (iproute2)")
        return SKIP
    tag = str(os.getpid() % 100000)
    try:
        host_ns, guest_ns, host_address = make_link(tag)
    except OSError as error:
        remove_link(tag)
        print("SKIP: network namespaces cannot be made here: %s" % error)
        return SKIP
    work = tempfile.mkdtemp(prefix="korvan-netns-")
    try:
        play(args, work, host_ns, guest_ns, None, "broadcast search")
        play(args, work, host_ns, guest_ns, host_address, "typed address")
    except AssertionError as error:
        print("FAIL: %s" % error)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
        remove_link(tag)
    return 0


if __name__ == "__main__":
    sys.exit(main())

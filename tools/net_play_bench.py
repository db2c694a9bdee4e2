#!/usr/bin/env python3
"""The cost of network play per nation turn: for each map and seed, the host's
mean time per nation turn in a network game between processes on loopback
(tools/net_play_harness.py, every nation played by the computer player) beside
the headless runner's (korvan-sim) for the same map and seed:

  net_play_bench.py BUILD_DIR SOURCE_DIR [--maps A,B] [--seeds 1-3] [--turns N]
                    [--guests N] [--repeat N]

BUILD_DIR holds tools/net_play_node and tools/korvan-sim; use a Release build
without sanitizers (see net_play_harness.py). Prints one row per game: map,
seed, nation turns of each, the runner's median and mean ms, the host's mean
ms and the ratio of the two means. The runner plays on after an annexation
(--play-on 1) as the network game does; the two games still differ in their
course, so only the time per nation turn is compared. With --repeat N each
game is run N times, the runner and the network game by turns, and each keeps
its fastest: on a machine whose speed changes from moment to moment that is
the figure least disturbed by other work.
"""
import argparse
import os
import re
import subprocess
import sys

SIM_TIMING = re.compile(r"^nation-turn ms: median ([\d.]+) p95 [\d.]+ max [\d.]+ mean ([\d.]+)$")
SIM_TURNS = re.compile(r"^turns: (\d+)$")
NODE_TIMING = re.compile(r"^timing nation_turns=(\d+) ms_per_nation_turn=([\d.]+)$")


def run_sim(args, map_name, seed):
    out = subprocess.run(
        [os.path.join(args.build, "tools", "korvan-sim"), "--map",
         os.path.join(args.source, "resources", "maps", map_name), "--seed", str(seed),
         "--turns", str(args.turns), "--play-on", "1",
         "--tables", os.path.join(args.source, "resources", "tables")],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, encoding="latin-1", check=False).stdout
    median = mean = None
    turns = 0
    for line in out.splitlines():
        found = SIM_TIMING.match(line)
        if found:
            median, mean = float(found.group(1)), float(found.group(2))
        found = SIM_TURNS.match(line)
        if found:
            turns = int(found.group(1))
    return median, mean, turns


def run_net(args, map_name, seed):
    keep = os.path.join(args.work, "%s-%d" % (map_name, seed))
    harness = os.path.join(args.source, "tools", "net_play_harness.py")
    command = [sys.executable, harness, os.path.join(args.build, "tools", "net_play_node"),
               args.source, "--maps", map_name, "--seeds", str(seed), "--turns", str(args.turns),
               "--stall-ms", "10000", "--keep", keep]
    if args.guests is not None:
        command += ["--guests", str(args.guests), "--computer", str(3 - args.guests)]
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    log = os.path.join(keep, "game0", "host", "node.log")
    if not os.path.exists(log):
        return None, 0
    with open(log, encoding="latin-1") as f:
        for line in f:
            found = NODE_TIMING.match(line.strip())
            if found:
                return float(found.group(2)), int(found.group(1))
    return None, 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("source")
    parser.add_argument("--maps", default="continent.qem,islands.qem,large.qem")
    parser.add_argument("--seeds", default="1-3")
    parser.add_argument("--turns", type=int, default=20)
    parser.add_argument("--guests", type=int)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    if args.work is None:
        import tempfile
        args.work = tempfile.mkdtemp(prefix="net_bench_")
    seeds = []
    for part in args.seeds.split(","):
        if "-" in part:
            a, b = part.split("-")
            seeds += list(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    print("| map | seed | runner turns | runner median ms | runner mean ms | network nation turns "
          "| host mean ms | host / runner |")
    print("|---|---|---|---|---|---|---|---|")
    for map_name in args.maps.split(","):
        for seed in seeds:
            median = mean = host = None
            turns = count = 0
            for _ in range(max(1, args.repeat)):
                m, a, t = run_sim(args, map_name, seed)
                if a is not None and (mean is None or a < mean):
                    median, mean, turns = m, a, t
                h, c = run_net(args, map_name, seed)
                if h is not None and (host is None or h < host):
                    host, count = h, c
            ratio = "%.1f" % (host / mean) if host and mean else "-"
            print("| %s | %d | %d | %s | %s | %d | %s | %s |" % (
                map_name, seed, turns, "%.2f" % median if median is not None else "-",
                "%.2f" % mean if mean is not None else "-", count,
                "%.2f" % host if host is not None else "-", ratio))
            sys.stdout.flush()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Measures how often one computer nation at a think level beats the others.

Plays whole games with the headless runner (korvan-sim): the tested nation
takes each seat in turn, the other nations play at the opponents' level, over
a range of seeds. A game counts as beaten when the tested nation is among the
winners, or, when nobody wins by the turn limit, when it alone owns the most
buildings.

  tools/strength.py --sim build/release/tools/korvan-sim --map resources/maps/continent.qeg \
      --level 3 --against 1 [--seeds 1-20] [--turns 60] [--play-on] [--tables DIR] [--jobs N]

Without --play-on the game ends, as the rules have it with no person in it,
at the first annexation; with it the nations fight on until one side is left,
as in a game with a person. Prints one line a seat and the total, next to the
share a seat would win if every nation played alike (--baseline).
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys


def parse_seeds(text):
    if "-" in text:
        first, last = text.split("-", 1)
        return list(range(int(first), int(last) + 1))
    return [int(s) for s in text.split(",") if s]


def play(args, seat, seed, level, against):
    levels = [str(against)] * 4
    levels[seat - 1] = str(level)
    cmd = [args.sim, "--map", args.map, "--seed", str(seed), "--turns", str(args.turns),
           "--levels", ",".join(levels)]
    if args.play_on:
        cmd += ["--play-on", "1"]
    if args.tables:
        cmd += ["--tables", args.tables]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("korvan-sim failed: %s\n%s" % (" ".join(cmd), out.stdout + out.stderr))
    text = out.stdout
    winner = re.search(r"^winner: (.*)$", text, re.M).group(1)
    buildings = {int(n): int(b) for n, b in
                 re.findall(r"(\d):level=\d,alive=\d,force=\d+,buildings=(\d+)", text)}
    if seat not in buildings:
        return None, False  # no such nation on this map
    if winner != "none":
        winners = [int(w.split()[0]) for w in winner.split(", ")]
        return seat in winners, True
    most = max(buildings.values())
    alone = list(buildings.values()).count(most) == 1
    return buildings.get(seat) == most and alone, False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sim", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--level", type=int, default=3)
    parser.add_argument("--against", type=int, default=1)
    parser.add_argument("--seeds", default="1-20")
    parser.add_argument("--turns", type=int, default=60)
    parser.add_argument("--play-on", action="store_true")
    parser.add_argument("--tables")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--baseline", action="store_true",
                        help="also play every seat at the opponents' level")
    args = parser.parse_args()
    seeds = parse_seeds(args.seeds)

    def measure(level):
        jobs = [(seat, seed) for seat in range(1, 5) for seed in seeds]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda j: play(args, j[0], j[1], level, args.against), jobs))
        per_seat = {}
        decided = 0
        for (seat, _), (beaten, won) in zip(jobs, results):
            if beaten is None:
                continue
            per_seat[seat] = per_seat.get(seat, 0) + beaten
            decided += won
        return per_seat, decided, len(seeds) * len(per_seat)

    per_seat, decided, games = measure(args.level)
    base = measure(args.against)[0] if args.baseline else None
    mode = "play on" if args.play_on else "first annexation ends"
    print("%s: level %d against level %d, %s, %d seeds, %d turns" %
          (os.path.basename(args.map), args.level, args.against, mode, len(seeds), args.turns))
    for seat in sorted(per_seat):
        line = "  seat %d: %2d/%d" % (seat, per_seat[seat], len(seeds))
        if base:
            line += "   (level %d in that seat: %d/%d)" % (args.against, base.get(seat, 0),
                                                             len(seeds))
        print(line)
    total = sum(per_seat.values())
    print("  total: %d/%d = %.0f%% (games won outright: %d)" %
          (total, games, 100.0 * total / games, decided))
    if base:
        print("  level %d in the same seats: %d/%d = %.0f%%" %
              (args.against, sum(base.values()), games, 100.0 * sum(base.values()) / games))


if __name__ == "__main__":
    main()

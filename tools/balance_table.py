#!/usr/bin/env python3
"""Prints the balance table of every shipped map and scenario.

For each map file in resources/maps (.ktm, .qem, .qeg) it plays, with the
headless runner (korvan-sim) and play on (the nations fight on after an
annexation, as in a game with a person):

* the mirror games: every nation at the same think level (1, 2 and 3), one
  game a seed. It reports each seat's share of the wins (equal share = 1 /
  nations), the largest gap from the equal share in points, the draws and the
  median length in turns;
* the level games: one nation at level L against all the others at L - 1
  (L = 2 and 3), the tested nation in each seat in turn. It reports the share
  of games the tested nation won and that share over the equal share (1 / the
  sides of the map: nations, or alliances when the map has them).

A nation wins a game when it is among the winners, or, when nobody has won by
the turn limit, when it alone owns the most buildings; otherwise the game is a
draw. Games run to the map's own turn limit unless --turns is given.

  tools/balance_table.py --sim build/release/tools/korvan-sim [--seeds 1-40]
      [--jobs 3] [--maps duel.qem,duel.qeg] [--mirror 1,2,3] [--versus 2,3]
      [--tables DIR] [--out FILE]

--mirror and --versus choose the levels of the two parts (an empty list
skips a part), --tables plays with a changed copy of resources/tables. The
table is Markdown; --out also writes it to a file.
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP_DIR = os.path.join(ROOT, "resources", "maps")


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            first, last = part.split("-", 1)
            seeds += range(int(first), int(last) + 1)
        elif part:
            seeds.append(int(part))
    return seeds


def map_files(names):
    if names:
        return [os.path.join(MAP_DIR, n) for n in names.split(",")]
    files = [f for f in sorted(os.listdir(MAP_DIR)) if f.endswith((".ktm", ".qem", ".qeg"))]
    return [os.path.join(MAP_DIR, f) for f in files]


def read_sides(path):
    """Nations and sides (alliances count as one side) from the map's source."""
    source = os.path.splitext(path)[0] + ".txt"
    nations, allies = [], {}
    section = None
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line.startswith("["):
                section = line
                continue
            if section == "[nations]" and line:
                fields = line.split()
                n = int(fields[0])
                nations.append(n)
                allies[n] = {int(a) for a in fields[2].split(",") if a != "-"}
    seen, sides = set(), 0
    for n in nations:
        if n in seen:
            continue
        sides += 1
        seen |= {n} | allies[n]
    return nations, sides


def play(sim, path, seed, levels, turns, tables):
    cmd = [sim, "--map", path, "--seed", str(seed), "--turns", str(turns),
           "--levels", ",".join(str(l) for l in levels), "--play-on", "1"]
    if tables:
        cmd += ["--tables", tables]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("korvan-sim failed: %s\n%s" % (" ".join(cmd), out.stdout + out.stderr))
    text = out.stdout
    winner = re.search(r"^winner: (.*)$", text, re.M).group(1)
    length = int(re.search(r"^turns: (\d+)$", text, re.M).group(1))
    buildings = {int(n): int(b) for n, b in
                 re.findall(r"(\d):level=\d,alive=\d,force=\d+,buildings=(\d+)", text)}
    if winner != "none":
        return {int(w.split()[0]) for w in winner.split(", ")}, length
    most = max(buildings.values())
    leaders = [n for n, b in buildings.items() if b == most]
    return (set(leaders) if len(leaders) == 1 else set()), length


def pct(part, whole):
    return 100.0 * part / whole if whole else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sim", required=True)
    parser.add_argument("--seeds", default="1-40")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--maps", help="comma-separated file names in resources/maps")
    parser.add_argument("--turns", type=int, default=0, help="0: the map's own limit")
    parser.add_argument("--mirror", default="1,2,3", help="levels of the mirror games")
    parser.add_argument("--versus", default="2,3",
                        help="levels tested against the level below (empty: none)")
    parser.add_argument("--tables")
    parser.add_argument("--out")
    args = parser.parse_args()
    seeds = parse_seeds(args.seeds)
    mirror = [int(l) for l in args.mirror.split(",") if l]
    versus = [int(l) for l in args.versus.split(",") if l]
    paths = map_files(args.maps)
    started = time.time()

    jobs = []  # (path, kind, level, seat, seed, levels)
    for path in paths:
        nations, _ = read_sides(path)
        for level in mirror:
            for seed in seeds:
                jobs.append((path, "mirror", level, 0, seed, [level] * 4))
        for level in versus:
            for seat in nations:
                levels = [level - 1] * 4
                levels[seat - 1] = level
                for seed in seeds:
                    jobs.append((path, "level", level, seat, seed, levels))
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(
            lambda j: play(args.sim, j[0], j[4], j[5], args.turns, args.tables), jobs))

    seat_rows, level_rows = [], []
    for path in paths:
        name = os.path.basename(path)
        nations, sides = read_sides(path)
        for level in mirror:
            games = [r for j, r in zip(jobs, results)
                     if j[0] == path and j[1] == "mirror" and j[2] == level]
            wins = {n: sum(n in w for w, _ in games) for n in nations}
            total = sum(wins.values())
            equal = 100.0 / len(nations)
            shares = {n: pct(wins[n], total) for n in nations}
            gap = max(abs(s - equal) for s in shares.values()) if total else 0.0
            draws = sum(not w for w, _ in games)
            length = statistics.median(l for _, l in games)
            seat_rows.append("| %s | %d | %s | %.0f | %d | %g |" % (
                name, level, " : ".join("%.0f" % shares[n] for n in nations), gap, draws, length))
        for level in versus:
            games = [(j[3], r) for j, r in zip(jobs, results)
                     if j[0] == path and j[1] == "level" and j[2] == level]
            won = sum(seat in w for seat, (w, _) in games)
            per_seat = " : ".join("%d" % sum(seat == n and n in w for seat, (w, _) in games)
                                  for n in nations)
            share = pct(won, len(games))
            equal = 100.0 / sides
            length = statistics.median(l for _, (_, l) in games)
            level_rows.append("| %s | %d vs %d | %d/%d | %.0f | %.0f | %.2f | %s | %g |" % (
                name, level, level - 1, won, len(games), share, equal, share / equal,
                per_seat, length))

    elapsed = time.time() - started
    lines = [
        "Seeds %s, play on, turn limit %s, %d games in %.0f s (%d jobs)." % (
            args.seeds, args.turns or "of the map", len(jobs), elapsed, args.jobs),
        "",
        "Seat balance (every nation at the same level): share of the wins per seat, in %",
        "",
        "| map | level | seat shares % | largest gap (points) | draws | median turns |",
        "|---|---|---|---|---|---|",
    ] + seat_rows + [
        "",
        "Levels (the tested nation in each seat in turn, the others one level lower)",
        "",
        "| map | levels | won | share % | equal % | × equal | won per seat | median turns |",
        "|---|---|---|---|---|---|---|---|",
    ] + level_rows
    text = "\n".join(lines) + "\n"
    print(text, end="")
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()

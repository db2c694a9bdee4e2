#!/usr/bin/env python3
"""Golden games: plays every game listed in tests/golden/games.txt with the
headless runner and writes the winner, turns and state hash it gives back into
the file (--update), or compares them (the default; exit 1 on a difference).

A change that alters how games play changes these lines: run with --update in
the same commit and say in its message why the games changed.

    tools/golden_games.py --sim build/release/tools/korvan-sim [--update]
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
GAMES = os.path.join(ROOT, "tests", "golden", "games.txt")


def parse(line):
    """map seed turns levels play-on | winner | turns | hash -> dict, or None."""
    text = line.split("#", 1)[0].strip()
    if not text:
        return None
    fields = [f.strip() for f in text.split("|")]
    game = fields[0].split()
    if len(game) != 5 or len(fields) != 4:
        raise SystemExit(f"bad line in {GAMES}: {line!r}")
    return {
        "map": game[0], "seed": game[1], "turns": game[2], "levels": game[3],
        "play_on": game[4], "expect": fields[1:],
    }


def play(sim, game):
    args = [sim, "--map", os.path.join(ROOT, "resources", "maps", game["map"]),
            "--seed", game["seed"], "--turns", game["turns"], "--levels", game["levels"],
            "--play-on", game["play_on"]]
    out = subprocess.run(args, capture_output=True, text=True, check=False).stdout
    winner = re.search(r"^winner: (.*)$", out, re.M)
    turns = re.search(r"^turns: (\d+)$", out, re.M)
    hashed = re.search(r"^hash: ([0-9a-f]{16})$", out, re.M)
    if not (winner and turns and hashed):
        raise SystemExit(f"runner failed on {game['map']} seed {game['seed']}:\n{out}")
    nations = "none" if winner.group(1) == "none" else ",".join(
        part.split()[0] for part in winner.group(1).split(", "))
    return [nations, turns.group(1), hashed.group(1)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--update", action="store_true")
    options = parser.parse_args()
    lines = open(GAMES, encoding="utf-8").read().splitlines()
    out, failures = [], 0
    for line in lines:
        game = parse(line)
        if game is None:
            out.append(line)
            continue
        got = play(options.sim, game)
        if got != game["expect"]:
            failures += 1
            print(f"{game['map']} seed {game['seed']}: expected {game['expect']}, got {got}")
        head = line.split("|", 1)[0].rstrip()
        out.append(f"{head} | {got[0]} | {got[1]} | {got[2]}")
    if options.update:
        with open(GAMES, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
        print(f"wrote {GAMES}")
        return 0
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Builds the game's built-in tables from their readable sources.

Inputs (resources/tables/):
  weapons.csv    the weapon table, one row per weapon slot 0-250, columns named
                 for the fields of the Weapon record
  thinkcmd.txt   the computer player's three think programs

Outputs (resources/tables/):
  weapon_table.bin       custom resource 503 / 164: header + 251 x 65 + "*****"
  production_types.bin   custom resource 504 / 166: header + 16 x 76
  product.zrp            the same bytes, for the program folder
  commander_classes.bin  custom resource 501 / 7002: 11 x 56, no header
  THINKCMD.PRM           3 x 64 x 6 bytes, no header

The output is a pure function of the inputs. With --check nothing is written:
the outputs are built in memory and compared with the files in the tree; the
exit status is 1 when a file is missing or differs (run it in the test run so
an edited CSV without regenerated binaries is caught).
"""

import argparse
import csv
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "resources", "tables"))

WEAPON_ROWS = 251
WEAPON_REAL_ROWS = 235
WEAPON_SIZE = 65
WEAPON_TABLE_BYTES = 16336
PRODUCTION_BYTES = 1232
THINK_BYTES = 1152
COMMANDER_BYTES = 11 * 56

SLOT_NAMES = ("air", "ground", "sea")
SLOT_FIELDS = ("Range", "Second", "Attack", "Defence", "Indirect")

# Columns of weapons.csv with their width in bytes (the Weapon record's fields,
# in record order; the six-byte attack slots are spread over five columns each,
# their last byte is always 0, as are the record's last four bytes).
BYTE_COLUMNS_HEAD = ["domain", "moveType", "armClass", "weaponType", "supplyFlags",
                     "abilityFlags", "cargoCapacity", "carrierKinds", "flags", "vision",
                     "move", "replenishCount"]
SLOT_COLUMNS = [s + f for s in SLOT_NAMES for f in SLOT_FIELDS]
TAIL_COLUMNS = [("picture", "H"), ("ammunition", "B"), ("fuel", "H"), ("price", "H"),
                ("origin", "B"), ("value54", "B"), ("alternate", "B"), ("value56", "B"),
                ("moveSound", "B"), ("catalogue", "B"), ("largeSprite", "B"),
                ("smallSprite", "B")]
CSV_COLUMNS = (["row", "name"] + BYTE_COLUMNS_HEAD + SLOT_COLUMNS +
               [name for name, _ in TAIL_COLUMNS])

PLACEHOLDER_NAME = "*" * 16

# Production types. Types 0-9 are the origin countries 0-9: each lists, per
# domain, the producible weapons of that country and the generic ones (origin
# 10: transport aircraft, supply vehicle, transport ship) that every nation
# needs, in weapon-table order. Type 10 is a small mixed set; 11-15 are empty.
PRODUCTION_NAMES = ["アメリカ", "ロシア", "ドイツ", "イギリス", "フランス", "イタリア",
                    "スウェーデン", "イスラエル", "中国", "日本", "あなたと二人で",
                    "ユーザー用２", "ユーザー用３", "ユーザー用４", "ユーザー用５", "ユーザー用６"]
GENERIC_ORIGIN = 10
MIXED_TYPE_LISTS = (
    # air: F-16, Mirage 2000, Gripen, F-15E, AH-64, Tiger, UH-60, transport aircraft
    [2, 14, 22, 26, 51, 55, 58, 49],
    # ground: Leopard 2A5, Type 90, M-2, Warrior, PzH2000, Gepard, Avenger, Fennek, supply
    [71, 78, 142, 149, 111, 125, 131, 98, 141],
    # sea: Arleigh Burke, Kongo, La Fayette, Invincible, Wasp, transport ship
    [172, 184, 183, 169, 195, 202],
)
LIST_LENGTH = 20

# Commander classes: name, maximum parties, grade, promotion threshold, weapon
# types allowed, origin countries allowed.
COMMANDER_CLASSES = [
    ("士官候補", 20, 0, 0, [], []),
    ("少尉", 20, 1, 2, [6, 8, 10, 12, 13], [0]),
    ("中尉", 20, 1, 4, [5, 6, 7, 8, 10, 11, 12, 13], [0]),
    ("大尉", 25, 1, 6, [5, 6, 7, 8, 10, 11, 12, 13], [0, 8]),
    ("少佐", 25, 1, 8, [0, 1, 2, 5, 6, 7, 8, 10, 11, 12, 13], [0, 1, 8]),
    ("中佐", 30, 2, 11, [0, 1, 2, 5, 6, 7, 8, 10, 11, 12, 13], [0, 1, 8]),
    ("大佐", 30, 2, 14, list(range(0, 14)), [0, 1, 2, 3, 8]),
    ("少将", 35, 2, 17, list(range(0, 14)), [0, 1, 2, 3, 8, 9]),
    ("中将", 35, 2, 21, list(range(0, 14)) + [15, 16, 17, 18], [0, 1, 2, 3, 4, 5, 8, 9]),
    ("大将", 40, 3, 24, list(range(0, 14)) + [15, 16, 17, 18], [0, 1, 2, 3, 4, 5, 6, 8, 9]),
    ("元帥", 40, 3, 29, list(range(0, 19)), list(range(0, 10))),
]

THINK_LETTERS = set("ABCDEFGHIKLMNOQRSVWX")
THINK_PROGRAMS = 3
THINK_COMMANDS = 64


class TableError(Exception):
    pass


def encode_name(text, where):
    data = text.encode("cp932")
    if len(data) > 16:
        raise TableError("%s: name %r is %d bytes (at most 16)" % (where, text, len(data)))
    return data.ljust(16, b"\0")


def parse_int(text, where, low, high):
    try:
        value = int(text, 0)
    except ValueError:
        raise TableError("%s: %r is not a number" % (where, text))
    if not low <= value <= high:
        raise TableError("%s: %d outside %d..%d" % (where, value, low, high))
    return value


def read_weapons(path):
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        if header != CSV_COLUMNS:
            raise TableError("%s: columns differ from %s" % (path, ",".join(CSV_COLUMNS)))
        rows = []
        for line, fields in enumerate(reader, start=2):
            if not fields:
                continue
            if len(fields) != len(CSV_COLUMNS):
                raise TableError("%s:%d: %d fields" % (path, line, len(fields)))
            rows.append((line, dict(zip(CSV_COLUMNS, fields))))
    if len(rows) != WEAPON_ROWS:
        raise TableError("%s: %d rows, expected %d" % (path, len(rows), WEAPON_ROWS))
    weapons = []
    for index, (line, row) in enumerate(rows):
        where = "%s:%d" % (os.path.basename(path), line)
        if parse_int(row["row"], where, 0, 255) != index:
            raise TableError("%s: row number %s out of order" % (where, row["row"]))
        weapon = {"name": row["name"], "nameBytes": encode_name(row["name"], where)}
        for column in BYTE_COLUMNS_HEAD + SLOT_COLUMNS:
            weapon[column] = parse_int(row[column], where + " " + column, 0, 255)
        for column, kind in TAIL_COLUMNS:
            weapon[column] = parse_int(row[column], where + " " + column, 0,
                                       0xFFFF if kind == "H" else 255)
        weapons.append(weapon)
    return weapons


def pack_weapon(w):
    data = bytearray(w["nameBytes"])
    data += bytes(w[c] for c in BYTE_COLUMNS_HEAD)
    for s in SLOT_NAMES:
        data += bytes(w[s + f] for f in SLOT_FIELDS) + b"\0"
    data += struct.pack("<HBHHBBBBBBBB", *(w[c] for c, _ in TAIL_COLUMNS))
    data += b"\0\0\0\0"
    assert len(data) == WEAPON_SIZE
    return bytes(data)


def build_weapon_table(weapons):
    data = b"ZRWPNIN\0" + bytes([3, 1, 0, 0, 3, 0, 0x64, 0])
    for w in weapons:
        data += pack_weapon(w)
    data += b"*****"
    assert len(data) == WEAPON_TABLE_BYTES
    return data


def is_producible(w):
    return (w["flags"] & 0x10) != 0 and w["price"] != 0 and w["weaponType"] != 255


def country_lists(weapons, country):
    lists = ([], [], [])
    for index, w in enumerate(weapons):
        if is_producible(w) and w["origin"] in (country, GENERIC_ORIGIN) and w["domain"] <= 2:
            lists[w["domain"]].append(index)
    return lists


def build_production_types(weapons):
    data = bytearray(b"ZRPRDCT\0" + bytes([0, 2]) + bytes(6))
    for number, name in enumerate(PRODUCTION_NAMES):
        if number < 10:
            lists = country_lists(weapons, number)
        elif number == 10:
            lists = MIXED_TYPE_LISTS
        else:
            lists = ([], [], [])
        data += encode_name(name, "production type %d" % number)
        for domain, entries in enumerate(lists):
            if len(entries) > LIST_LENGTH:
                raise TableError("production type %d list %d: %d entries" %
                                 (number, domain, len(entries)))
            for weapon in entries:
                w = weapons[weapon]
                if not is_producible(w) or w["domain"] != domain:
                    raise TableError("production type %d: weapon %d does not belong in list %d" %
                                     (number, weapon, domain))
            data += bytes(entries) + bytes([255] * (LIST_LENGTH - len(entries)))
    assert len(data) == PRODUCTION_BYTES
    return bytes(data)


def build_commander_classes():
    data = bytearray()
    for name, parties, grade, threshold, types, countries in COMMANDER_CLASSES:
        data += encode_name(name, "commander class")
        data += bytes([parties, grade, threshold, 0])
        data += bytes(1 if t in types else 0 for t in range(19)) + b"\0"
        data += bytes(1 if c in countries else 0 for c in range(11)) + bytes(5)
    assert len(data) == COMMANDER_BYTES
    return bytes(data)


def read_think_programs(path):
    programs = [None] * THINK_PROGRAMS
    current = None
    with open(path, encoding="utf-8") as f:
        for line_number, raw in enumerate(f, start=1):
            where = "%s:%d" % (os.path.basename(path), line_number)
            text, hash_mark, comment = raw.partition("#")
            text = text.strip()
            if not text:
                continue
            if text.startswith("[") and text.endswith("]"):
                words = text[1:-1].split()
                if len(words) != 2 or words[0] != "program":
                    raise TableError("%s: expected [program N]" % where)
                number = parse_int(words[1], where, 1, THINK_PROGRAMS)
                if programs[number - 1] is not None:
                    raise TableError("%s: program %d given twice" % (where, number))
                current = programs[number - 1] = []
                continue
            if current is None:
                raise TableError("%s: command before the first [program N]" % where)
            words = text.split()
            if len(words) != 6:
                raise TableError("%s: a command is a letter, a repeat count and 4 arguments" %
                                 where)
            if words[0] not in THINK_LETTERS:
                raise TableError("%s: letter %r has no handler" % (where, words[0]))
            if not comment.strip():
                raise TableError("%s: every command needs a comment" % where)
            values = [parse_int(v, where, 0, 255) for v in words[1:]]
            if values[4] != 0:
                raise TableError("%s: the fourth argument is never read; write 0" % where)
            current.append(bytes([ord(words[0])] + values))
            if len(current) > THINK_COMMANDS - 1:
                raise TableError("%s: more than %d commands" % (where, THINK_COMMANDS - 1))
    for number, program in enumerate(programs, start=1):
        if not program:
            raise TableError("%s: program %d missing or empty" % (path, number))
    return programs


def build_think_programs(programs):
    data = bytearray()
    for program in programs:
        block = b"".join(program)
        data += block + bytes(THINK_COMMANDS * 6 - len(block))
    assert len(data) == THINK_BYTES
    return bytes(data)


def build_all(folder):
    weapons = read_weapons(os.path.join(folder, "weapons.csv"))
    production = build_production_types(weapons)
    return {
        "weapon_table.bin": build_weapon_table(weapons),
        "production_types.bin": production,
        "product.zrp": production,
        "commander_classes.bin": build_commander_classes(),
        "THINKCMD.PRM": build_think_programs(
            read_think_programs(os.path.join(folder, "thinkcmd.txt"))),
    }


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=DEFAULT_DIR, help="tables folder (sources and outputs)")
    parser.add_argument("--check", action="store_true",
                        help="compare the outputs with the files in the folder, write nothing")
    args = parser.parse_args(argv)
    try:
        outputs = build_all(args.dir)
    except (TableError, OSError, UnicodeError) as error:
        print("make_tables: %s" % error, file=sys.stderr)
        return 2
    stale = []
    for name in sorted(outputs):
        path = os.path.join(args.dir, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == outputs[name]
            except OSError:
                same = False
            if not same:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(outputs[name])
    if stale:
        print("make_tables: out of date: %s (run tools/make_tables.py)" % ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Generates the game's pictures: the master palette, the map-graphics
sheets, the unit sprites and icons, the interface pictures (buttons with
their Japanese captions, panels, flags, program icons and the drag cursor),
and a contact sheet to review them.

    tools/art/make_art.py            write resources/art/ and docs/art/contact-sheet.png
    tools/art/make_art.py --check    regenerate into a temporary folder, compare
                                     with the committed files and verify every
                                     asset; exit 1 on any difference or fault
    tools/art/make_art.py --out DIR  write into DIR instead (DIR/art/..., DIR/contact-sheet.png)

Same inputs (these sources and resources/tables/weapons.csv) give the same
bytes: no timestamps, no randomness beyond fixed seeds.
Needs the Debian packages python3-cairo, python3-pil, python3-numpy and
fonts-ipafont-gothic (the captions are IPA Gothic drawn by FreeType without
anti-aliasing: the committed bytes are those of Debian 12's FreeType).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def _reexec_with_system_python():
    """The packages are Debian's: if this interpreter (say a pyenv one) lacks
    them, run again under /usr/bin/python3."""
    try:
        import cairo  # noqa: F401
        import numpy  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            os.execv(system, [system] + sys.argv)
        sys.stderr.write("make_art: needs python3-cairo, python3-pil and python3-numpy "
                         "(bash tools/setup.sh installs them)\n")
        sys.exit(2)


_reexec_with_system_python()
sys.path.insert(0, HERE)

import argparse  # noqa: E402
import shutil  # noqa: E402
import tempfile  # noqa: E402

import numpy as np  # noqa: E402

import bmp  # noqa: E402
from assets import REPO, assets, table_for  # noqa: E402
from palette import PAL  # noqa: E402

ART = os.path.join(REPO, "resources", "art")
CONTACT = os.path.join(REPO, "docs", "art", "contact-sheet.png")


def build(art_dir, contact_path, with_contact=True):
    """Write every asset into art_dir; returns {relative path: bytes}."""
    out = {}
    pictures = {}
    for a in assets():
        if a.kind == "avi":
            out[a.path] = a.encode()
            pictures[a.name] = a.frames()
            continue
        if a.kind != "bmp":
            images = a.images()
            for s, (pixels, _) in zip(a.sizes, images):
                if pixels.shape != (s, s):
                    raise SystemExit("make_art: %s has a %dx%d image, wants %dx%d" % (
                        a.path, pixels.shape[1], pixels.shape[0], s, s))
            out[a.path] = a.encode()
            pictures[a.name] = images
            continue
        pixels = a.make()
        if pixels.shape != (a.height, a.width):
            raise SystemExit("make_art: %s is %dx%d, wants %dx%d" % (
                a.path, pixels.shape[1], pixels.shape[0], a.width, a.height))
        data = bmp.encode(*a.encoded(pixels), bits=a.bits)
        out[a.path] = data
        pictures[a.name] = pixels
    out["palette.txt"] = PAL.table_text().encode("ascii")
    out["README.md"] = readme().encode("utf-8")
    for rel, data in out.items():
        path = os.path.join(art_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if with_contact:
        import contact
        os.makedirs(os.path.dirname(contact_path), exist_ok=True)
        contact.write(contact_path, pictures)
    return out


def readme():
    lines = ["# Generated art", "",
             "Written by `tools/art/make_art.py` (do not edit by hand; change the generator and run it).",
             "`tools/art/make_art.py --check` verifies that these files match their sources.", "",
             "- `program/`: files that ship in the program folder beside `korvan.exe`.",
             "- `resources/`: pictures that become bitmap resources of `korvan.exe`. Numeric",
             "  resources are named `<id>_<what>.bmp` (resource id first); named resources",
             "  keep their exact resource name (`Beach_32.bmp`, `HQTERA.BMP`, ...).",
             "- `realbg/`: files of the background folder (`realbg/` beside the program folder).",
             "- `run/`: files of the first data folder (`run/` beside the program folder).",
             "- `real/`: the weapon pictures (`real/` beside the program folder).",
             "- `qe2open/`: the opening folder inside the program folder (the logo movie and",
             "  the opening palette).",
             "- `palette.txt`: the master palette, index, red, green, blue and role.", "",
             "Every 8-bit picture is bottom-up with a 40-byte header and the full 256-entry",
             "master palette (pixel offset 1078); the two sprite sheets are 4-bit with a",
             "16-entry table. Index 0 (pure black) is the key everywhere. Pictures noted",
             "\"own palette\" carry the colours they use, packed from index 1, instead.", "",
             "Icons (`.ico`) hold a 32 x 32 and a 16 x 16 image, 8-bit with the master",
             "palette; their AND mask is set exactly where the picture has index 0. The",
             "cursors (`.cur`) are 32 x 32 monochrome: the map's move cursor 115 with its",
             "hotspot at (16, 16), the label window's drag cursor 3007 at its arrow's tip",
             "(1, 1). Bitmap 8808 is 1 bit (0 the rules and labels, 1 the background): the",
             "dialog blits it with its text and background colours.",
             "Button captions are IPA Gothic 12 px (the HQ buttons IPA P Gothic 12 px, so",
             "that イメージ fits 48 pixels), drawn without anti-aliasing; labels 11 px.", "",
             "White index: %d. Shadow index (32, 32, 32): %d. Outline near-black: %d." % (
                 PAL.WHITE, PAL.SHADOW, PAL.OUTLINE), "",
             "| file | size | bits | what |", "|---|---|---|---|"]
    photos = []
    for a in assets():
        if a.folder == "real":
            photos.append(a)
            continue
        lines.append("| `%s` | %d x %d | %d | %s |" % (a.path, a.width, a.height, a.bits, a.note))
    if photos:
        lines.append("| `real/real%%03df.bmp`, `real/real%%03dr.bmp` | by figure kind | 8 | the %d "
                     "weapon pictures (%d files), one per picture number of the weapon table: "
                     "f facing right, r facing left, keyed; kind 0 56 x 48, 1 64 x 48, 2 80 x 48, "
                     "3 40 x 40, 4-6 160/192/240 x 54 |" % (len(photos) // 2, len(photos)))
    return "\n".join(lines) + "\n"


def verify(art_dir):
    """Structural checks of the files in art_dir; returns a list of faults."""
    errs = []
    for a in assets():
        path = os.path.join(art_dir, a.path)
        if not os.path.exists(path):
            errs.append("%s: missing" % a.path)
            continue
        with open(path, "rb") as f:
            data = f.read()
        if a.kind == "avi":
            errs += ["%s: %s" % (a.path, e) for c in a.checks for e in c(data)]
            continue
        if a.kind != "bmp":
            errs += ["%s: %s" % (a.path, e) for e in verify_icon(a, data)]
            continue
        try:
            info, table, pixels = bmp.decode(data)
        except Exception as e:  # noqa: BLE001
            errs.append("%s: unreadable (%s)" % (a.path, e))
            continue
        colours = 1 << a.bits
        want = dict(header_size=40, width=a.width, height=a.height, planes=1, bits=a.bits,
                    compression=0, colours_used=colours, offset=14 + 40 + 4 * colours,
                    file_size=len(data), xres=0, yres=0, colours_important=0,
                    image_size=bmp.row_bytes(a.width, a.bits) * a.height)
        for k, v in want.items():
            if info[k] != v:
                errs.append("%s: %s is %s, wants %s" % (a.path, k, info[k], v))
        if a.own_palette or a.colour_table is not None:
            if [tuple(t) for t in table] != [tuple(t) for t in a.encoded(a.make())[1]]:
                errs.append("%s: its own colour table differs from the picture's colours" % a.path)
        elif [tuple(t) for t in table] != [tuple(t) for t in table_for(a.bits)]:
            errs.append("%s: colour table is not the %s" % (
                a.path, "master palette" if a.bits == 8 else "sprite table"))
        for check in a.checks:
            errs += ["%s: %s" % (a.path, e) for e in check(pixels)]
    # fixed palette roles
    p = PAL.rgb
    if p[PAL.WHITE] != (255, 255, 255):
        errs.append("palette: white index is not white")
    if p[0] != (0, 0, 0) or any(p[i] == (0, 0, 0) for i in range(1, 256)):
        errs.append("palette: pure black must be index 0 only")
    for i in range(64, 72):
        if i in (PAL.WHITE, PAL.SHADOW, PAL.OUTLINE):
            errs.append("palette: a colour matched by RGB sits in 64-71")
    return errs


def verify_icon(a, data):
    """Structure of an .ico / .cur: the sizes, depth and colour table asked
    for, transparent exactly where the picture has the key, the hotspot."""
    errs = []
    try:
        kind, entries = bmp.decode_icon(data)
    except Exception as e:  # noqa: BLE001
        return ["unreadable (%s)" % e]
    if kind != (1 if a.kind == "ico" else 2):
        errs.append("resource type %d, wants %s" % (kind, a.kind))
    if [e["width"] for e in entries] != list(a.sizes):
        errs.append("sizes %s, wants %s" % ([e["width"] for e in entries], list(a.sizes)))
    for e, (pixels, transparent) in zip(entries, a.images()):
        s = e["width"]
        want = dict(header_size=40, height2=2 * s, bits=a.bits, compression=0,
                    entry_width=s, entry_height=s, entry_colours=0 if a.bits >= 8 else 1 << a.bits)
        if a.kind == "ico":
            want.update(planes=1, bitcount=a.bits)
        else:
            want.update(planes=a.hotspot[0], bitcount=a.hotspot[1])
        for k, v in want.items():
            if e[k] != v:
                errs.append("%d px: %s is %s, wants %s" % (s, k, e[k], v))
        if [tuple(t) for t in e["table"]] != [tuple(t) for t in a.table()]:
            errs.append("%d px: colour table is not the %s" % (
                s, "master palette" if a.bits == 8 else "black/white table"))
        if not np.array_equal(e["mask"], transparent):
            errs.append("%d px: mask differs from the picture's transparent pixels" % s)
        if a.kind == "ico" and (e["pixels"][e["mask"]] != 0).any():
            errs.append("%d px: transparent pixels are not index 0" % s)
        if e["mask"].all():
            errs.append("%d px: empty picture" % s)
    if a.kind == "cur":
        x, y = a.hotspot
        if not (0 <= x < a.width and 0 <= y < a.height) or entries[0]["mask"][y, x]:
            errs.append("hotspot (%d, %d) is not on the cursor's picture" % (x, y))
    return errs


def compare(committed, fresh):
    errs = []
    for rel, data in sorted(fresh.items()):
        path = os.path.join(committed, rel)
        if not os.path.exists(path):
            errs.append("%s: not committed (run tools/art/make_art.py)" % rel)
            continue
        with open(path, "rb") as f:
            if f.read() != data:
                errs.append("%s: differs from what the generator makes (run tools/art/make_art.py)" % rel)
    return errs


def compare_contact(committed, fresh):
    """The contact sheet is compared by its pixels, and only as a warning
    (a different PIL or FreeType may draw its captions a little apart)."""
    if not os.path.exists(committed):
        return ["docs/art/contact-sheet.png: missing"]
    from PIL import Image
    a = np.asarray(Image.open(committed).convert("RGB"))
    b = np.asarray(Image.open(fresh).convert("RGB"))
    if a.shape != b.shape or not np.array_equal(a, b):
        return ["docs/art/contact-sheet.png: differs from a fresh one (regenerate it)"]
    return []


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files and verify")
    ap.add_argument("--out", help="write into this folder instead of the repository")
    ap.add_argument("--no-contact", action="store_true", help="skip the contact sheet")
    args = ap.parse_args()
    if args.check:
        tmp = tempfile.mkdtemp(prefix="korvan-art-")
        try:
            fresh_contact = os.path.join(tmp, "contact-sheet.png")
            fresh = build(os.path.join(tmp, "art"), fresh_contact, not args.no_contact)
            errs = compare(ART, fresh) + verify(ART)
            warns = [] if args.no_contact else compare_contact(CONTACT, fresh_contact)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
        for w in warns:
            print("make_art --check: warning: " + w)
        for e in errs:
            print("make_art --check: " + e)
        if errs:
            return 1
        print("make_art --check: %d files match and pass the checks" % len(fresh))
        return 0
    art_dir = os.path.join(args.out, "art") if args.out else ART
    contact_path = os.path.join(args.out, "contact-sheet.png") if args.out else CONTACT
    out = build(art_dir, contact_path, not args.no_contact)
    errs = verify(art_dir)
    for e in errs:
        print("make_art: " + e)
    print("make_art: wrote %d files to %s (white index %d, shadow index %d)" % (
        len(out), os.path.relpath(art_dir, os.getcwd()), PAL.WHITE, PAL.SHADOW))
    return 1 if errs else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the wiring a maintainer reads about against the code.

  wiring_check.py              lists the seams the code has (kind, name, where)
  wiring_check.py --check      fails when
    - a file includes a header of a folder above its own (the layers:
      common/ -> model/ -> think/ -> display/, net/ -> window/ -> media/ ->
      dialogs/ -> frame/; display/ and net/ side by side);
    - the guide's section "Seams and who fills them" (docs/developing.md)
      does not name, in backticks, every seam the code has, or its table
      lists one the code does not have;
    - the README's layout table has no row for a folder of the sources.

A seam is a place where a routine is chosen at run time:
  - a table: a non-constant variable at file scope whose type is a struct of
    function pointers, or such a struct a Set/Install routine takes;
  - a hook: a non-constant variable at file scope whose type is a function
    pointer, or a Set/Install routine that takes a function pointer;
  - a port: a class with virtual member functions that a Set/Install routine
    takes, so that another implementation can be put in its place.
"""
import argparse
import os
import re
import sys

FOLDERS = ["common", "model", "think", "display", "net", "window", "media", "dialogs", "frame"]
# The folders each folder may include from, besides its own.
BELOW = {
    "common": {"reslib", "resources"},
    "model": {"common", "reslib", "resources"},
    "think": {"model", "common", "reslib", "resources"},
    "display": {"think", "model", "common", "reslib", "resources"},
    "net": {"think", "model", "common", "reslib", "resources"},
}
BELOW["window"] = BELOW["display"] | {"display", "net"}
BELOW["media"] = BELOW["window"] | {"window"}
BELOW["dialogs"] = BELOW["media"] | {"media"}
BELOW["frame"] = BELOW["dialogs"] | {"dialogs"}


def sources(root):
    for folder in FOLDERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name), open(os.path.join(path, name), encoding="utf-8", errors="replace").read()


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def find(root):
    files = [(p, strip_comments(t)) for p, t in sources(root)]
    fn_types = set()   # aliases and typedefs of function pointers
    tables = {}        # struct name -> file
    classes = {}       # class with virtual members -> file
    for path, text in files:
        for m in re.finditer(r"using\s+(\w+)\s*=\s*[^;]*\(\s*\*\s*\)\s*\(", text):
            fn_types.add(m.group(1))
        for m in re.finditer(r"typedef\s+[^;]*\(\s*\*\s*(\w+)\s*\)\s*\(", text):
            fn_types.add(m.group(1))
        for m in re.finditer(r"^(struct|class)\s+(\w+)[^;{]*\{(.*?)^\};", text, flags=re.S | re.M):
            kind, name, body = m.groups()
            if re.search(r"\(\s*\*\s*\w+\s*\)\s*\(", body):
                tables.setdefault(name, path)
            if re.search(r"\bvirtual\b(?![^;]*~)", body):
                classes.setdefault(name, path)
    seams = {}
    # Variables at file scope (no indentation), not const, of a hook or table type.
    for path, text in files:
        for line in text.splitlines():
            if not line or line[0] in " \t#}" or "(" in line.split("=")[0] and "(*" not in line:
                continue
            if re.match(r"(static\s+)?(constexpr|const)\b", line) or line.startswith(("using", "typedef", "return")):
                continue
            m = re.match(r"(?:extern\s+|static\s+)?(\w+)\s+(g?\w+)\s*(=|;|\{)", line)
            if m and (m.group(1) in fn_types or m.group(1) in tables):
                kind = "hook" if m.group(1) in fn_types else "table"
                name = m.group(1)
                seams.setdefault((kind, name), set()).add((path, m.group(2)))
                continue
            m = re.match(r"(?:extern\s+|static\s+)?[\w:<>\s\*]+\(\s*\*\s*(\w+)\s*\)\s*\(", line)
            if m:
                seams.setdefault(("hook", m.group(1)), set()).add((path, m.group(1)))
    # Ports and tables that a Set/Install routine takes by pointer or by value,
    # and hooks a setter takes as a function pointer written out.
    for path, text in files:
        for m in re.finditer(r"\b((?:Set|Install)\w*)\s*\(\s*(?:const\s+)?(\w+)\s*[\*&]?\s*\w*\s*[,)]", text):
            setter, name = m.groups()
            if name in classes and name not in tables:
                seams.setdefault(("port", name), set()).add((classes[name], ""))
            elif name in tables:
                seams.setdefault(("table", name), set()).add((tables[name], ""))
            elif name in fn_types:
                seams.setdefault(("hook", name), set()).add((path, ""))
        for m in re.finditer(r"\b((?:Set|Install)\w*)\s*\(\s*[\w:<>\s\*]+\(\s*\*\s*\w*\s*\)\s*\(", text):
            seams.setdefault(("hook", m.group(1)), set()).add((path, ""))
    return seams



def upward_includes(root):
    faults = []
    for path, text in sources(root):
        folder = path.split("/")[0]
        for m in re.finditer(r'^#include "([a-z_]+)/', text, flags=re.M):
            other = m.group(1)
            if other != folder and other not in BELOW[folder]:
                faults.append("%s includes %s/ (above it)" % (path, other))
    return faults


def guide_section(guide):
    text = open(guide, encoding="utf-8").read()
    m = re.search(r"^## Seams and who fills them\n(.*?)(?=^## )", text, flags=re.S | re.M)
    return m.group(1) if m else None


def seam_faults(root, seams):
    guide = os.path.join(root, "docs", "developing.md")
    section = guide_section(guide)
    if section is None:
        return ["docs/developing.md: no section '## Seams and who fills them'"]
    named = set(re.findall(r"`(\w+)`", section))
    faults = ["seam not in the guide: %s (%s)" % (name, kind)
              for (kind, name) in sorted(seams) if name not in named]
    listed = set(re.findall(r"^\| `(\w+)`", section, flags=re.M))
    faults += ["the guide lists a seam the code does not have: %s" % name
               for name in sorted(listed - {name for (_, name) in seams})]
    return faults


def layout_faults(root):
    text = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    rows = set(re.findall(r"^\| `([\w/]+?)/?`", text, flags=re.M))
    faults = []
    for folder in FOLDERS + ["reslib", "resources", "tools", "cmake", "tests", "docs"]:
        if os.path.isdir(os.path.join(root, folder)) and folder not in rows and not any(
                r.startswith(folder + "/") for r in rows):
            faults.append("README.md: the layout table has no row for %s/" % folder)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    seams = find(args.root)
    if not args.check:
        for (kind, name), where in sorted(seams.items()):
            places = ", ".join(sorted("%s %s" % (p, v) if v and v != name else p for p, v in where))
            print("%-5s %-32s %s" % (kind, name, places))
        print("%d seams" % len(seams))
        return 0
    faults = upward_includes(args.root) + seam_faults(args.root, seams) + layout_faults(args.root)
    for fault in faults:
        print(fault)
    print("%d seams; %d faults" % (len(seams), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

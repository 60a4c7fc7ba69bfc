#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Checks that the plug-in's source keeps its floors: every file includes only
# from its own floor or the floors below it, the VST boundary includes no
# Xlib header directly, and the sustain core includes nothing but itself and
# the standard library. Prints each offending line and exits 1 when there is
# one, so that the suite fails the moment the shape starts to rot.
#
#   check_floors.py ROOT
import os
import re
import sys

# From the ground up. A path belongs to the floor of its longest matching
# prefix, so engine/midi/ is a floor of its own below host/.
FLOORS = [
    ("toolkit/", 1),
    ("engine/midi/", 2),
    ("host/", 3),
    ("engine/", 4),
    ("editor/", 5),
    ("plugin/", 6),
]
NAMES = {1: "toolkit", 2: "sustain core", 3: "host", 4: "engine", 5: "editor", 6: "plugin"}
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def floor_of(path):
    best = None
    for prefix, floor in FLOORS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, floor)
    return best


def problems_in(root, relative):
    own_prefix, own_floor = floor_of(relative)
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, target = match.groups()
            where = f"{relative}:{number}: {line.strip()}"
            if bracket == "<":
                if target.startswith("X11/") and own_floor in (2, 3):
                    yield f"{where}: the {NAMES[own_floor]} floor includes no Xlib header"
                continue
            if "/" not in target:
                # A sibling named without its folder is on the same floor.
                target = os.path.normpath(os.path.join(os.path.dirname(relative), target))
            found = floor_of(target)
            if found is None:
                yield f"{where}: includes a path outside the floors"
                continue
            if own_floor == 2 and found[1] != 2:
                yield f"{where}: the sustain core includes only itself and the standard library"
            elif found[1] > own_floor:
                yield (f"{where}: the {NAMES[own_floor]} floor includes from the "
                       f"{NAMES[found[1]]} floor above it")


def main(argv):
    if len(argv) != 2:
        print("usage: check_floors.py ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    problems = []
    checked = 0
    for prefix, _ in FLOORS:
        top = os.path.join(root, prefix)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                relative = os.path.relpath(os.path.join(folder, name), root)
                if floor_of(relative)[0] != prefix:
                    continue  # checked under its own, longer prefix
                checked += 1
                problems.extend(problems_in(root, relative))
    for problem in problems:
        print(problem)
    if checked == 0:
        print(f"no source files under {root}", file=sys.stderr)
        return 2
    print(f"{checked} files checked, {len(problems)} include(s) across the floors")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that the mahjong client's rooms include only downwards.

mahjong/ is split into rooms, lowest first: protocol/, scene/, gdi/, shell/; velka/ and dorna/
stand above them all. A file may include its own room's files and those of lower rooms, never
a higher room's. A source file of mahjong/ outside every room, or an include naming one, fails
too: the folder stays in its rooms. Includes are read as written ("mahjong/scene/x.h" from the
root, or relative to the including file). Exits 1 and prints each offending file, line and
include."""
import pathlib
import re
import sys

# (folder, rank): a higher rank may include a lower or equal one.
ROOMS = [("mahjong/protocol", 0), ("mahjong/scene", 1), ("mahjong/gdi", 2), ("mahjong/shell", 3),
         ("velka", 4), ("dorna", 4)]
SOURCES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path):
    """The room holding a root-relative path, "" for mahjong/ outside every room, None elsewhere."""
    for folder, rank in ROOMS:
        if path == folder or path.startswith(folder + "/"):
            return folder, rank
    return "" if path.startswith("mahjong/") else None


def target_of(root, source, name):
    """The root-relative path an include names: from the root, else beside the including file."""
    beside = ((root / source).parent / name).resolve()
    if not (root / name).exists() and beside.exists() and beside.is_relative_to(root):
        return beside.relative_to(root).as_posix()
    return pathlib.PurePosixPath(name).as_posix()


def check(root):
    faults = []
    for top in sorted({folder.split("/")[0] for folder, _ in ROOMS}):
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in SOURCES or not file.is_file():
                continue
            source = file.relative_to(root).as_posix()
            room = room_of(source)
            if room == "":
                faults.append(f"{source}: lies in no room of mahjong/")
                continue
            for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = target_of(root, source, match.group(1))
                to = room_of(target)
                if to == "":
                    faults.append(f"{source}:{number}: includes {match.group(1)}, which lies in no room of mahjong/")
                elif to is not None and to[1] > room[1]:
                    faults.append(f"{source}:{number}: includes {match.group(1)}: {room[0]}/ lies below {to[0]}/")
    return faults


if __name__ == "__main__":
    faults = check(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve())
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)

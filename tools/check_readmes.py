#!/usr/bin/env python3
"""Checks that every file or folder a README's tables name exists.

A table counts when its header has a column called "file" or "folder"; every name in
backticks in that column is a path relative to the README's own folder. Exits 1 and lists
the missing names when one is missing."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
missing = []
for readme in sorted(root.glob("**/README.md")):
    if "build" in readme.relative_to(root).parts:
        continue
    columns = []
    for number, line in enumerate(readme.read_text(encoding="utf-8").splitlines(), 1):
        if not line.startswith("|"):
            columns = []
            continue
        cells = [cell.strip() for cell in re.split(r"(?<!\\)\|", line.strip().strip("|"))]
        if not columns:  # a header row
            columns = [i for i, cell in enumerate(cells) if cell in ("file", "folder")] or [-1]
            continue
        for i in columns:
            if 0 <= i < len(cells):
                for name in re.findall(r"`([^`]+)`", cells[i]):
                    if not (readme.parent / name).exists():
                        missing.append(f"{readme.relative_to(root)}:{number}: {name}")
for line in missing:
    print(line)
sys.exit(1 if missing else 0)

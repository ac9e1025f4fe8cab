#!/usr/bin/env python3
"""song_font_test.py <source dir> <scratch dir>: the Song font that tools/make_song_font.py
makes from the installed AR PL UMing CN, against that font: the 52 letters advance 7 px at
12 px in the outlines and in every bitmap strike (never less than before), each drawn as
before and centred; every other glyph (digits, Chinese, accented letters built from a
letter) keeps its advance, outline and bitmap metrics; the face is renamed. A second run
with the same cache folder copies the kept font instead of making it again."""
import os
import shutil
import subprocess
import sys

from fontTools.ttLib import TTFont

source_dir, scratch = sys.argv[1:3]
UMING = "/usr/share/fonts/truetype/arphic/uming.ttc"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def make(out, cache):
    subprocess.run([sys.executable, os.path.join(source_dir, "tools/make_song_font.py"), UMING, out,
                    "--cache", cache], check=True)


def bitmap_metrics(font):
    """{(ppem, glyph): (advance, bearing x, width)} of every strike."""
    found = {}
    for strike, glyphs in zip(font["EBLC"].strikes, font["EBDT"].strikeData):
        ppem = strike.bitmapSizeTable.ppemX
        for table in strike.indexSubTables:
            for name in table.names:
                m = getattr(table, "metrics", None) or glyphs[name].metrics
                if hasattr(m, "horiAdvance"):
                    found[ppem, name] = (m.horiAdvance, m.horiBearingX, m.width)
                else:
                    found[ppem, name] = (m.Advance, m.BearingX, m.width)
    return found


def bounds(font, name):
    glyph = font["glyf"][name]
    glyph.recalcBounds(font["glyf"])
    return (glyph.xMin, glyph.xMax) if glyph.numberOfContours else None


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
cache = os.path.join(scratch, "cache")
first, second = os.path.join(scratch, "first.ttf"), os.path.join(scratch, "second.ttf")
make(first, cache)
kept = os.listdir(cache)
check(len(kept) == 1 and kept[0].startswith("mj-song-"), f"the cache holds one font: {kept}")
os.utime(os.path.join(cache, kept[0]), (1, 1))  # marks the kept file: a copy keeps its bytes
make(second, cache)
check(os.listdir(cache) == kept and os.stat(os.path.join(cache, kept[0])).st_mtime == 1,
      "the second run takes the kept font")
with open(first, "rb") as a, open(second, "rb") as b:
    check(a.read() == b.read(), "both runs give the same font")

original, widened = TTFont(UMING, fontNumber=0), TTFont(first)
check(original["name"].getDebugName(1) == "AR PL UMing CN", "the collection's first face is UMing CN")
for name_id in (1, 4):
    check(widened["name"].getDebugName(name_id) == "MJ Song", f"name {name_id} is MJ Song")
check(widened["OS/2"].xAvgCharWidth == original["OS/2"].xAvgCharWidth, "the text metrics' average is kept")

cmap = original.getBestCmap()
letters = {cmap[ord(c)] for c in LETTERS}
upem = original["head"].unitsPerEm
advance = widened["hmtx"][cmap[ord("A")]][0]
check(round(12 * advance / upem) == 7, f"a letter advances 7 px at 12 px ({advance} units)")
for name in original.getGlyphOrder():
    before, after = original["hmtx"][name], widened["hmtx"][name]
    if name in letters:
        check(after[0] == advance, f"{name} advances {after[0]}")
        old, new = bounds(original, name), bounds(widened, name)
        shift = (advance - before[0]) // 2
        check(new == (old[0] + shift, old[1] + shift), f"{name}'s outline centred: {old} -> {new}")
        check(after[1] == new[0], f"{name}'s side bearing is its left edge")
    else:
        check(after[0] == before[0], f"{name} keeps its advance")
for name in ("Agrave", "ntilde", "zero", cmap[ord("中")], cmap[0xFF08]):
    check(bounds(widened, name) == bounds(original, name), f"{name}'s outline stays where it was")

before_bitmaps, after_bitmaps = bitmap_metrics(original), bitmap_metrics(widened)
check(before_bitmaps.keys() == after_bitmaps.keys(), "every strike keeps every glyph")
for (ppem, name), (old_advance, old_x, width) in before_bitmaps.items():
    new_advance, new_x, new_width = after_bitmaps.get((ppem, name), (None, None, None))
    if name in letters:
        wanted = max(old_advance, round(ppem * advance / upem))
        check((new_advance, new_x, new_width) == (wanted, old_x + (wanted - old_advance) // 2, width),
              f"{name} at {ppem} px: {(old_advance, old_x, width)} -> {(new_advance, new_x, new_width)}")
    else:
        check((new_advance, new_x, new_width) == (old_advance, old_x, width), f"{name} at {ppem} px is kept")
check(after_bitmaps[12, cmap[ord("A")]][0] == 7, "the 12 px strike's letters advance 7 px")

for failure in failures[:40]:
    print("FAIL:", failure)
print(f"{len(failures)} failure(s)" if failures else "ok")
sys.exit(1 if failures else 0)

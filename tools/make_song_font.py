#!/usr/bin/env python3
"""Makes the Song font of our Wine prefix: AR PL UMing CN with wider Latin letters.

Usage: make_song_font.py <uming.ttc> <out.ttf> [--cache <folder>]

A dialog's horizontal unit is a quarter of its font's average advance of "A-Za-z". UMing's
letters are half an em (6 px at the dialogs' 12 px), which makes the dialogs' units too
narrow for their Chinese texts (a 12 px glyph each) at the widths the templates give them.
Here the 52 letters advance 7 px at 12 px (Song-like proportions) in the outlines and in
every embedded bitmap strike alike, each letter centred in its wider cell; every other
glyph keeps its advance, so Chinese text, digits and punctuation measure as before.

Making it takes half a minute; with --cache, the font is kept in that folder under a hash of
this script and the source font, and a later run with the same inputs copies it from there.

The licence asks a modified font to carry a new name and a notice of the change: the face is
"MJ Song" and the copyright record says what was changed.
"""
import hashlib
import os
import shutil
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.BitmapGlyphMetrics import BigGlyphMetrics, SmallGlyphMetrics

SOURCE_FACE = "AR PL UMing CN"
FACE = "MJ Song"
POSTSCRIPT = "MJSong"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
# Advance of a letter in pixels at this many pixels an em.
TARGET_PX, AT_PPEM = 7, 12
NOTICE = ("\n\nModified by the mahjong clients' build (tools/make_song_font.py): the letters "
          "A-Z and a-z advance 7/12 em instead of 1/2 em, in the outlines and the bitmap "
          "strikes, and the font is renamed \"MJ Song\".")


def open_face(path):
    """The collection's member whose family is SOURCE_FACE."""
    number = 0
    while True:
        try:
            font = TTFont(path, fontNumber=number)
        except Exception:  # past the last member
            sys.exit(f"{path}: no face named {SOURCE_FACE!r}")
        if font["name"].getDebugName(1) == SOURCE_FACE:
            return font
        number += 1


def widen_outlines(font, letters, advance):
    """Letters get the new advance, their outlines moved right by half the gain; glyphs built
    from a letter (accented letters) keep their look by moving that component back."""
    glyf, hmtx = font["glyf"], font["hmtx"]
    shift = {}
    for name in letters:
        old_advance, _ = hmtx[name]
        shift[name] = (advance - old_advance) // 2
    for name in letters:
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x += shift[name] - shift.get(component.glyphName, 0)
        elif glyph.numberOfContours > 0:
            glyph.coordinates.translate((shift[name], 0))
    touched = set(shift)
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if name not in shift and glyph.isComposite():
            for component in glyph.components:
                if component.glyphName in shift:
                    component.x -= shift[component.glyphName]
                    touched.add(name)
    for name in touched:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        width = advance if name in shift else hmtx[name][0]
        hmtx[name] = (width, getattr(glyph, "xMin", 0))


def widen_metrics(metrics, ppem, advance, upem):
    """New advance for one letter's bitmap metrics at ppem, never narrower than the strike's
    own, the bitmap centred in the gain."""
    wanted = max(round(ppem * advance / upem), 0)
    if isinstance(metrics, BigGlyphMetrics):
        gain = wanted - metrics.horiAdvance
        if gain > 0:
            metrics.horiAdvance = wanted
            metrics.horiBearingX += gain // 2
    elif isinstance(metrics, SmallGlyphMetrics):
        gain = wanted - metrics.Advance
        if gain > 0:
            metrics.Advance = wanted
            metrics.BearingX += gain // 2


def split_runs(names, letters):
    """Consecutive runs of names, each all letters or all others."""
    runs = []
    for name in names:
        is_letter = name in letters
        if runs and runs[-1][0] == is_letter:
            runs[-1][1].append(name)
        else:
            runs.append((is_letter, [name]))
    return runs


def widen_bitmaps(font, letters, advance):
    """The strikes' letters get the advance their outlines have at that size. Subtables whose
    glyphs share one set of metrics (formats 2 and 5) are split so that the letters get their
    own set; glyphs that carry their own metrics are changed one by one."""
    import copy
    upem = font["head"].unitsPerEm
    order = {name: index for index, name in enumerate(font.getGlyphOrder())}
    for strike, glyphs in zip(font["EBLC"].strikes, font["EBDT"].strikeData):
        ppem = strike.bitmapSizeTable.ppemX
        tables = []
        for table in strike.indexSubTables:
            shared = getattr(table, "metrics", None)
            if shared is None or not letters.intersection(table.names):
                for name in letters.intersection(table.names):
                    widen_metrics(glyphs[name].metrics, ppem, advance, upem)
                tables.append(table)
                continue
            for is_letter, names in split_runs(table.names, letters):
                part = copy.copy(table)
                part.names = names
                part.firstGlyphIndex, part.lastGlyphIndex = order[names[0]], order[names[-1]]
                part.metrics = copy.deepcopy(shared)
                if is_letter:
                    widen_metrics(part.metrics, ppem, advance, upem)
                tables.append(part)
        strike.indexSubTables = tables


def rename(font):
    names = {1: FACE, 3: f"{FACE}: {SOURCE_FACE} with wider Latin letters", 4: FACE, 6: POSTSCRIPT,
             16: FACE, 18: FACE, 21: FACE}
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
        elif record.nameID == 0:
            record.string = record.toUnicode() + NOTICE


def make(source, out):
    font = open_face(source)
    cmap = font.getBestCmap()
    letters = {cmap[ord(c)] for c in LETTERS}
    upem = font["head"].unitsPerEm
    advance = -(-TARGET_PX * upem // AT_PPEM)  # the smallest that rounds to TARGET_PX
    average = font["OS/2"].xAvgCharWidth
    widen_outlines(font, letters, advance)
    widen_bitmaps(font, letters, advance)
    rename(font)
    font["OS/2"].xAvgCharWidth = average  # the text metrics' average: what it was
    font.save(out)


def cached_name(source):
    digest = hashlib.sha256()
    for path in (__file__, source):
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
    return f"mj-song-{digest.hexdigest()[:16]}.ttf"


def write_atomically(out, fill):
    """fill(path) writes a temporary file beside out, which then replaces out."""
    folder = os.path.dirname(os.path.abspath(out))
    os.makedirs(folder, exist_ok=True)
    handle, part = tempfile.mkstemp(dir=folder, suffix=".part")
    os.close(handle)
    try:
        fill(part)
        os.chmod(part, 0o644)
        os.replace(part, out)
    finally:
        if os.path.exists(part):
            os.remove(part)


def main():
    args = sys.argv[1:]
    cache = None
    if len(args) == 4 and args[2] == "--cache":
        cache, args = args[3], args[:2]
    if len(args) != 2:
        sys.exit(__doc__.splitlines()[2])
    source, out = args
    if cache is None:
        write_atomically(out, lambda path: make(source, path))
        return
    kept = os.path.join(cache, cached_name(source))
    if not os.path.exists(kept):
        try:
            write_atomically(kept, lambda path: make(source, path))
        except OSError as error:  # a cache that cannot be written: make it for this build only
            print(f"make_song_font.py: not cached ({error})", file=sys.stderr)
            write_atomically(out, lambda path: make(source, path))
            return
        for name in os.listdir(cache):  # fonts of earlier versions of this script
            if name.startswith("mj-song-") and name.endswith(".ttf") and name != os.path.basename(kept):
                os.remove(os.path.join(cache, name))
    write_atomically(out, lambda path: shutil.copyfile(kept, path))


if __name__ == "__main__":
    main()

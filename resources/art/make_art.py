#!/usr/bin/python3
"""Draws and speaks every file that manifest.txt lists into an output folder laid out as
the program's folder (skins/..., sound/...). Same inputs, same bytes: no time stamps, and
every random choice seeded. Stops with a non-zero exit naming the file that could not be
made. Usage: make_art.py <manifest> <output folder>"""
import concurrent.futures
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source folder

try:
    from PIL import Image  # noqa: F401  (checked first: the message names the package)
except ImportError:
    sys.exit('make_art.py: Python module PIL missing (Debian package python3-pil)')

import faces
import pieces
import pps
import tiles
import voices
from art_common import STYLES, FOLDER_STYLE, ArtError, key_rgb


class Entry:
    def __init__(self, folder, columns):
        self.folder, self.file = folder, columns[0]
        number = lambda v: None if v == '-' else int(v, 0)
        self.width, self.height, self.cells, self.frames, self.key = (number(v) for v in columns[1:6])
        self.alias = None if columns[6] == '-' else columns[6]
        self.routine, self.args = columns[7], columns[8:]

    @property
    def path(self):
        return self.folder + '/' + self.file


def read_manifest(path):
    entries, folders = [], None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            if line.startswith('['):
                folders = line.strip('[]').split()
                continue
            columns = line.split()
            if folders is None or len(columns) < 8:
                raise ArtError('%s:%d: not an entry' % (path, number))
            entries += [Entry(folder, columns) for folder in folders]
    return entries


def draw(entry):
    """The entry's picture, or its list of frames for a pps file."""
    style = STYLES[FOLDER_STYLE[entry.folder.split('/')[-1]]]
    key = key_rgb(entry.key) if entry.key is not None else None
    w, h, args = entry.width, entry.height, entry.args
    simple = {'digits': pieces.digits, 'winds': pieces.winds, 'icons': pieces.icons, 'arrow': pieces.arrow,
              'note': pieces.note, 'hand': pieces.hand, 'autoplay': pieces.autoplay, 'hubadge': pieces.hu_badge,
              'particles': pieces.particles, 'horsebox': pieces.horse_box, 'cloth': pieces.cloth,
              'dial': pieces.dial, 'clockhand': pieces.clock_hand, 'claims': pieces.claims,
              'settlement': pieces.settlement, 'joker': tiles.joker}
    if entry.routine in simple:
        return simple[entry.routine](style, key)
    sized = {'button': pieces.button, 'label': pieces.label, 'okbutton': pieces.ok_frames, 'stamp': pieces.stamp}
    if entry.routine in sized:
        return sized[entry.routine](args[0], style, key, w, h)
    if entry.routine == 'face':
        return faces.face(args[0], key)
    if entry.routine == 'dice':
        return pieces.dice(int(args[0]), key)
    if entry.routine == 'large':
        return tiles.large(w // entry.cells, h, style, key, args[0] if args else None)
    if entry.routine == 'strip':
        return pieces.strip_piece(args[0], int(args[1]), style, key, w)
    per_view = {'wall': tiles.wall, 'wallback': tiles.wall_back, 'lying': tiles.lying, 'lyingback': tiles.lying_back,
                'side': tiles.side}
    if entry.routine in per_view:
        return per_view[entry.routine](int(args[0]), style, key)
    raise ArtError('%s: no drawing routine "%s"' % (entry.path, entry.routine))


def with_alpha(image, key):
    """A png file's key pixels as transparent: the image kit keys png files only by their
    own transparency."""
    alpha = Image.new('L', image.size)
    alpha.putdata([0 if p == key else 255 for p in image.getdata()])
    rgba = image.convert('RGBA')
    rgba.putalpha(alpha)
    return rgba


def make_picture(entry, out):
    picture = draw(entry)
    frames = picture if isinstance(picture, list) else [picture]
    if entry.file.endswith('.png') and entry.key is not None:
        frames = [with_alpha(frames[0], key_rgb(entry.key))]
    for frame in frames:
        if frame.size != (entry.width, entry.height):
            raise ArtError('%s: drawn %dx%d, the manifest says %dx%d' % (entry.path, frame.size[0], frame.size[1],
                                                                       entry.width, entry.height))
    if len(frames) != entry.frames:
        raise ArtError('%s: drawn %d frames, the manifest says %d' % (entry.path, len(frames), entry.frames))
    path = os.path.join(out, entry.path)
    if entry.file.endswith('.pps'):
        with open(path, 'wb') as f:
            f.write(pps.encode(frames, entry.key, key_rgb(entry.key)))
    elif entry.file.endswith('.png'):
        frames[0].save(path, 'PNG')
    else:
        frames[0].save(path, 'BMP')


def write_face_remarks(entries, out):
    """A face folder's "face.ini": each face's tooltip under [Remark], by its number, in the
    programs' code page."""
    folders = {}
    for e in entries:
        if e.routine == 'face':
            folders.setdefault(e.folder, []).append(e)
    for folder, listed in folders.items():
        lines = ['[Remark]'] + ['%d=%s' % (int(e.file.split('.')[0]), faces.remark(e.args[0])) for e in listed]
        with open(os.path.join(out, folder, 'face.ini'), 'wb') as f:
            f.write(('\r\n'.join(lines) + '\r\n').encode('gbk'))


def make_all(manifest, out):
    entries = read_manifest(manifest)
    if os.path.isdir(out):
        shutil.rmtree(out)
    for folder in sorted({e.folder for e in entries}):
        os.makedirs(os.path.join(out, folder))
    sounds = [e for e in entries if e.file.endswith('.wav')]
    for e in sounds:
        voices.check_folder(e.path, e.folder)
    if sounds:
        voices.tools()
    spoken = [e for e in sounds if voices.spoken_folder(e.folder) == e.folder]
    with tempfile.TemporaryDirectory() as data, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        if spoken:
            voices.make_data(data)
        speaking = [pool.submit(voices.speak, os.path.join(out, e.path), e.args[0], e.folder, data) for e in spoken]
        for entry in entries:
            if not entry.file.endswith('.wav'):
                make_picture(entry, out)
        for job in speaking:
            job.result()
    write_face_remarks(entries, out)
    for e in sounds:
        source = voices.spoken_folder(e.folder)
        if source != e.folder:
            shutil.copyfile(os.path.join(out, source, e.file), os.path.join(out, e.path))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        make_all(sys.argv[1], sys.argv[2])
    except ArtError as error:
        sys.exit('make_art.py: %s' % error)


if __name__ == '__main__':
    main()

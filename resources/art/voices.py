"""Spoken voices: espeak-ng says the text, sox trims the silence at both ends, makes it
16-bit mono and normalises it. Folder "<voice><dialect>": dialect 0 Mandarin (cmn), 1
Cantonese (yue); voice 0 a low voice, 1 a high one. Dialects 2 and 3 are copies of 0.

The high voice is espeak-ng's female2 without its breath. The breath is noise: numbers from
the C library's rand() through resonators whose coefficients come from libm's exp and cos,
the one part of the synthesis that is not plain arithmetic on the text's phonemes; with it a
build's file once differed from every other run. Without it neither voice draws a random
number, and the same text gives the same bytes in every run, on any machine with the same
espeak-ng and sox."""
import os
import re
import shutil
import subprocess
import tempfile

from art_common import ArtError

LANGUAGES = {0: 'cmn', 1: 'yue'}
VARIANTS = {0: 'm3', 1: 'mj-high'}
HIGH_BASE = 'f2'  # the installed variant the high voice is made from
MAX_SECONDS = 1.5


def check_folder(path, folder):
    name = folder.rsplit('/', 1)[-1]
    if len(name) != 2 or name[0] not in '01' or name[1] not in '0123':
        raise ArtError('%s: a voice folder is named <voice 0-1><dialect 0-3>' % path)


def spoken_folder(folder):
    """The folder whose files this one copies (itself when it is spoken)."""
    return folder[:-1] + ('1' if folder[-1] == '1' else '0')


def tools():
    for program, package in (('espeak-ng', 'espeak-ng'), ('sox', 'sox')):
        if not shutil.which(program):
            raise ArtError('%s: program missing (Debian package %s)' % (program, package))


def installed_data():
    """The folder of the installed espeak-ng-data, as espeak-ng itself names it."""
    shown = subprocess.run(['espeak-ng', '--version'], capture_output=True, text=True).stdout
    found = re.search(r'Data at: (\S+)', shown)
    if not found or not os.path.isdir(found.group(1)):
        raise ArtError('espeak-ng: no data folder in "%s"' % shown.strip())
    return found.group(1)


def make_data(root):
    """Lays out under root (espeak-ng's --path) the installed data, linked, with the high voice's
    variant beside the installed variants."""
    installed = installed_data()
    data = os.path.join(root, 'espeak-ng-data')
    variants = os.path.join(data, 'voices', '!v')
    os.makedirs(variants)
    for folder, own in (('', 'voices'), ('voices', '!v'), (os.path.join('voices', '!v'), None)):
        for name in os.listdir(os.path.join(installed, folder)):
            if name != own:
                os.symlink(os.path.join(installed, folder, name), os.path.join(data, folder, name))
    with open(os.path.join(installed, 'voices', '!v', HIGH_BASE)) as f:
        base = f.read().splitlines()
    high = [line for line in base if line.split()[:1] not in (['breath'], ['breathw'])]
    high = ['name %s' % VARIANTS[1] if line.split()[:1] == ['name'] else line for line in high]
    with open(os.path.join(variants, VARIANTS[1]), 'w') as f:
        f.write('\n'.join(high) + '\n')
    return root


def speak(path, text, folder, data):
    """Says text into path; data is a folder laid out by make_data."""
    voice, dialect = int(folder[-2]), int(folder[-1])
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, 'raw.wav')
        spoken = subprocess.run(['espeak-ng', '--path=' + data, '-v', '%s+%s' % (LANGUAGES[dialect], VARIANTS[voice]),
                                 '-s', '165', '-w', raw, text], capture_output=True)
        if spoken.returncode != 0 or not os.path.exists(raw) or os.path.getsize(raw) <= 44:
            raise ArtError('%s: espeak-ng could not speak "%s": %s' % (path, text, spoken.stderr.decode(errors='replace')))
        # -R: the same random numbers at every run; -D: no dither, so the bytes repeat.
        trimmed = subprocess.run(['sox', '-R', '-D', raw, '-b', '16', '-c', '1', '-e', 'signed-integer', path,
                                  'silence', '1', '0.01', '0.5%', 'reverse', 'silence', '1', '0.01', '0.5%',
                                  'reverse', 'norm', '-1'], capture_output=True)
        if trimmed.returncode != 0:
            raise ArtError('%s: sox failed: %s' % (path, trimmed.stderr.decode(errors='replace')))
    seconds = wav_seconds(path)
    if not 0.1 <= seconds <= MAX_SECONDS:
        raise ArtError('%s: "%s" lasts %.2f s' % (path, text, seconds))


def wav_seconds(path):
    import wave
    with wave.open(path, 'rb') as w:
        return w.getnframes() / float(w.getframerate())

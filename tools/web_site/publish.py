#!/usr/bin/env python3
# Publishes the page's folder: the game's files packed into one data file, every script, style, program and the
# data under a name with its content's hash (cached for good), the pages told those names, sizes and hashes, the
# service worker told what to keep for offline play, and each file beside its gzip and Brotli forms.
# Usage: publish.py OUT_DIR PARTS_DIR --pack FOLDER=DIR... [--made FOLDER=DIR... --generator NAME] [--worker TEMPLATE]
#   PARTS_DIR holds what the build made (the pages, their scripts and styles, the programs' .js and .wasm).
#   --made: files the page's generator program NAME (in PARTS_DIR) makes at start instead of downloading them;
#   DIR holds the same files as the desktop's generator made them, which the page's must match.
import argparse
import array
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys

# Served under a name that changes with the content: cached for good, never revalidated.
HASHED = ('.js', '.css', '.wasm', '.data')
# Worth compressing: text and the programs; pictures are compressed already.
COMPRESSED = ('.html', '.js', '.css', '.wasm', '.data', '.webmanifest', '.json', '.svg')
HASHED_NAME = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def twin_channels(content):
    """(header length, frames) of a WAV file whose whole rest is 16-bit stereo with both sides alike, else None."""
    if len(content) < 44 or content[:4] != b'RIFF' or content[8:12] != b'WAVE':
        return None
    at, stereo16 = 12, False
    while at + 8 <= len(content):
        chunk, size = content[at:at + 4], int.from_bytes(content[at + 4:at + 8], 'little')
        if chunk == b'fmt ' and size >= 16:
            tag, channels, _, _, align, bits = struct.unpack('<HHIIHH', content[at + 8:at + 24])
            stereo16 = tag == 1 and channels == 2 and bits == 16 and align == 4
        elif chunk == b'data':
            head = at + 8
            if not stereo16 or head + size != len(content) or size % 4:
                return None
            samples = array.array('h', content[head:])
            if samples[0::2] != samples[1::2]:
                return None
            return head, size // 4
        at += 8 + size + (size & 1)
    return None


def one_side_in_steps(content, head, frames):
    """The header, then one side's samples as steps from the one before: low bytes, then high bytes. Sounds
    change smoothly, so the steps are small and compress far better than the samples (loader.js undoes it)."""
    side = array.array('h', content[head:])[0::2]
    steps = array.array('H', ((side[i] - (side[i - 1] if i else 0)) & 0xffff for i in range(frames)))
    if sys.byteorder != 'little':
        steps.byteswap()
    raw = steps.tobytes()
    return content[:head] + raw[0::2] + raw[1::2]


def pack(folders):
    """The game's files one after another, and where each lies: (bytes, [[path, start, end(, head)], ...]).
    An entry with a fourth field holds a stereo sound with both sides alike as one side in steps."""
    data = bytearray()
    index = []
    for folder, source in folders:
        for base, dirs, files in os.walk(source):
            dirs.sort()
            for name in sorted(files):
                with open(os.path.join(base, name), 'rb') as f:
                    content = f.read()
                inside = os.path.relpath(os.path.join(base, name), source).replace(os.sep, '/')
                entry = ['/' + folder + '/' + inside, len(data)]
                twin = twin_channels(content) if name.endswith('.wav') else None
                if twin:
                    content = one_side_in_steps(content, *twin)
                    entry.append(len(data) + len(content))
                    entry.append(twin[0])
                else:
                    entry.append(len(data) + len(content))
                index.append(entry)
                data += content
    return bytes(data), index


def made(folders):
    """What the page's generator must make: ([[path, size], ...], the SHA-256 of all of them one after another)."""
    index = []
    whole = hashlib.sha256()
    for folder, source in folders:
        for base, dirs, files in os.walk(source):
            dirs.sort()
            for name in sorted(files):
                with open(os.path.join(base, name), 'rb') as f:
                    content = f.read()
                inside = os.path.relpath(os.path.join(base, name), source).replace(os.sep, '/')
                index.append(['/' + folder + '/' + inside, len(content)])
                whole.update(content)
    return index, whole.hexdigest()


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f'{stem}.{sha256(data)[:12]}{ext}'


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path + '.part', 'wb') as f:
        f.write(data)
    os.replace(path + '.part', path)


def compress(out_dir, name, brotli):
    """name.gz and name.br beside name; a hashed file's forms never change, so they are made once."""
    path = os.path.join(out_dir, name)
    with open(path, 'rb') as f:
        data = f.read()
    forms = {'.gz': lambda: gzip.compress(data, 9, mtime=0)}
    if brotli:
        # The largest window browsers decode: the data's repeats lie far apart.
        forms['.br'] = lambda: subprocess.run([brotli, '-c', '-q', '11', '-w', '24', path], check=True,
                                              stdout=subprocess.PIPE).stdout
    made = []
    for ext, make in forms.items():
        target = path + ext
        if not (HASHED_NAME.search(name) and os.path.exists(target)):
            write_if_changed(target, make())
        made.append(name + ext)
    return made


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('out_dir')
    parser.add_argument('parts_dir')
    parser.add_argument('--pack', action='append', default=[], metavar='FOLDER=DIR')
    parser.add_argument('--made', action='append', default=[], metavar='FOLDER=DIR')
    parser.add_argument('--generator', help="the program that makes the --made files in the page")
    parser.add_argument('--worker', help="the service worker's template")
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)

    published = {}   # name in the parts -> name served
    entries = {}     # name in the parts -> {url, size, sha256}

    def publish(name, data):
        served = hashed_name(name, data) if name.endswith(HASHED) else name
        write_if_changed(os.path.join(args.out_dir, served), data)
        published[name] = served
        entries[name] = {'url': served, 'size': len(data), 'sha256': sha256(data)}

    if bool(args.made) != bool(args.generator):
        parser.error('--made and --generator go together')
    made_index, made_sha256 = made([entry.split('=', 1) for entry in args.made])
    data, index = pack([entry.split('=', 1) for entry in args.pack])
    publish('game.data', data)
    pages = []
    for name in sorted(os.listdir(args.parts_dir)):
        path = os.path.join(args.parts_dir, name)
        if not os.path.isfile(path):
            continue
        if name.endswith('.html'):
            pages.append(name)
            continue
        with open(path, 'rb') as f:
            publish(name, f.read())

    # Each page gets the names of what it loads; the loader checks each download against its size and hash.
    for name in pages:
        with open(os.path.join(args.parts_dir, name), encoding='utf-8') as f:
            html = f.read()
        # The program a page runs is the script it marks as its game's.
        named = re.search(r'<script class="game" src="([^"]+)\.js">', html)
        program = named.group(1) if named else 'kabumi'
        files = {'program': entries[program + '.wasm'], 'data': entries['game.data'], 'index': index}
        downloads = [files['program'], files['data']]
        if args.generator:
            files['generator'] = {'program': entries[args.generator + '.wasm'], 'script': entries[args.generator + '.js'],
                                  'index': made_index, 'sha256': made_sha256}
            # The generator first: it runs while the rest arrives.
            downloads = [files['generator']['program'], files['generator']['script']] + downloads
        manifest = '<script>var kabumiFiles = ' + json.dumps(files, separators=(',', ':')) + ';</script>\n'
        # The large downloads start as the page is read, before any script has run; the loader's fetches then
        # take them from there.
        for entry in downloads:
            manifest += f'<link rel="preload" href="{entry["url"]}" as="fetch" crossorigin>\n'
        html = re.sub(r'((?:src|href)=")([^"]+)(")',
                      lambda m: m.group(1) + published.get(m.group(2), m.group(2)) + m.group(3), html)
        html = html.replace('</head>', manifest + '</head>', 1)
        write_if_changed(os.path.join(args.out_dir, name), html.encode('utf-8'))
        published[name] = name

    # The service worker keeps every file of this build for offline play; its own name never changes.
    if args.worker:
        kept = sorted(set(published.values()))
        with open(args.worker, encoding='utf-8') as f:
            worker = f.read()
        version = sha256('\n'.join(kept).encode())[:12]
        worker = worker.replace('/*FILES*/[]', json.dumps(kept)).replace('/*VERSION*/', version)
        write_if_changed(os.path.join(args.out_dir, 'sw.js'), worker.encode('utf-8'))
        published['sw.js'] = 'sw.js'

    # What an older build left (other hashes) goes.
    wanted = set(published.values())
    brotli = shutil.which('brotli')
    for name in sorted(wanted):
        if name.endswith(COMPRESSED):
            wanted.update(compress(args.out_dir, name, brotli))
    for name in os.listdir(args.out_dir):
        if name not in wanted and os.path.isfile(os.path.join(args.out_dir, name)):
            os.remove(os.path.join(args.out_dir, name))
    return 0


if __name__ == '__main__':
    sys.exit(main())

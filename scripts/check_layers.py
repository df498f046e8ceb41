#!/usr/bin/env python3
"""Fails when a folder of src/ includes a folder above it, when two files in
different folders use each other, or when a folder has no layer.

Run at the root of a checkout:  python3 scripts/check_layers.py [src]
The layer order is LAYERS below (bottom first), the same as in
docs/architecture.md. A folder may include its own files and those of the
layers below it; sdf/ subfolders are layers of their own.
"""
import collections, os, re, sys

LAYERS = [
    'dp',            # the DP message codec: no includes of the library
    'core',          # items, references, threads, errors, files, settings, debug log
    'properties',    # the property framework: managers, values, paths, templates
    'ldf',           # the LDF parser and its model
    'dbc',           # the DBC model
    'sdf/model',     # the SDF model and its property faces
    'sdf/reader',    # SDF file reading, delivering to a callback handler
    'sdf/creator',   # model creation from SDF, LDF and DBC
    'sdf/writer',    # SDF writing: the version chain and the device writers
    'channel',       # a bus channel, its commands, transactions and report queues
    'log',           # log files, formats and the writer thread
    'device',        # the connection: transports, receiver, keep-alive, download
    'diag',          # ISO-TP and the UDS services on a channel
    'root',          # the root object and the library's unload
    'api',           # the C functions
]
# Uses across folders that are allowed although they run upward (none today).
ALLOWED = set()

root = sys.argv[1] if len(sys.argv) > 1 else 'src'
rank = {name: i for i, name in enumerate(LAYERS)}
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder(path):
    parts = path.split('/')[:-1]
    if len(parts) >= 2 and '/'.join(parts[:2]) in rank:
        return '/'.join(parts[:2])
    return parts[0] if parts else '.'


files = {}
for d, _, names in os.walk(root):
    for n in names:
        if n.endswith(('.cpp', '.h', '.hpp', '.c', '.yy', '.ll', '.inc', '.def')):
            p = os.path.relpath(os.path.join(d, n), root)
            files[p] = open(os.path.join(d, n), errors='replace').read()

failures = []
uses = set()
for p, text in sorted(files.items()):
    a = folder(p)
    if a not in rank:
        failures.append(f'{p}: folder {a}/ has no layer')
        continue
    for name in include.findall(text):
        target = next((c for c in (os.path.normpath(os.path.join(os.path.dirname(p), name)), os.path.normpath(name))
                       if c in files), None)
        if target is None:
            continue
        b = folder(target)
        uses.add((p, target))
        if b in rank and a != b and rank[b] > rank[a] and (a, b) not in ALLOWED:
            failures.append(f'{p} includes {target}: {a}/ is below {b}/')

stem = lambda p: os.path.splitext(p)[0]
by_stem = collections.defaultdict(set)
for a, b in uses:
    by_stem[stem(a)].add(stem(b))
pairs = sorted({tuple(sorted((stem(a), stem(b)))) for a, b in uses
                if folder(a) != folder(b) and stem(a) in by_stem.get(stem(b), ())})
for x, y in pairs:
    failures.append(f'{x} and {y} use each other across folders')

for f in failures:
    print(f)
print(f'{len(files)} files, {len(LAYERS)} layers: ' + ('FAIL' if failures else 'ok'))
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""Fails when a folder of src/ uses a folder above it, when two files in
different folders include each other, or when a folder has no layer.

Run at the root of a checkout:
    python3 scripts/check_layers.py [src]            the includes, "..." and <...>
    python3 scripts/check_layers.py src --objects BUILD
        and the calls: every symbol an object of the library (the kestrix_obj
        objects of the build folder BUILD) takes from another object must be
        defined in its own folder or a lower one
    python3 scripts/check_layers.py --self-test
        plants upward includes and calls in a scratch tree and fails unless
        each of them is found

The layer order is LAYERS below (bottom first), the same as in
docs/architecture.md. A folder may use its own files and those of the
layers below it; sdf/ subfolders are layers of their own.
"""
import collections, os, re, shutil, subprocess, sys, tempfile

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

rank = {name: i for i, name in enumerate(LAYERS)}
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
# nm's kinds of a symbol an object defines (weak ones too: a vtable is one,
# defined once; an inline function is defined by each of its users, which
# then never take it from another object).
DEFINED = set('TDBRGSVWu')
# nm's kinds of a symbol an object takes from elsewhere: a weak reference
# (w, v) is a use as much as a plain one (U) is, when anything links it in.
TAKEN = set('Uwv')


def folder(path):
    parts = path.split('/')[:-1]
    if len(parts) >= 2 and '/'.join(parts[:2]) in rank:
        return '/'.join(parts[:2])
    return parts[0] if parts else '.'


def upward(a, b):
    return a in rank and b in rank and a != b and rank[b] > rank[a] and (a, b) not in ALLOWED


def check_includes(root):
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
            target = next((c for c in (os.path.normpath(os.path.join(os.path.dirname(p), name)),
                                       os.path.normpath(name)) if c in files), None)
            if target is None:
                continue
            uses.add((p, target))
            b = folder(target)
            if upward(a, b):
                failures.append(f'{p} includes {target}: {a}/ is below {b}/')

    stem = lambda p: os.path.splitext(p)[0]
    by_stem = collections.defaultdict(set)
    for a, b in uses:
        by_stem[stem(a)].add(stem(b))
    pairs = sorted({tuple(sorted((stem(a), stem(b)))) for a, b in uses
                    if folder(a) != folder(b) and stem(a) in by_stem.get(stem(b), ())})
    for x, y in pairs:
        failures.append(f'{x} and {y} use each other across folders')
    return failures, len(files)


def library_objects(root, build):
    """The library's object files below BUILD, each with its source path
    below src/ (or below gen/ for generated sources); an object whose source
    is gone from ROOT is left out."""
    base = os.path.join(build, 'CMakeFiles', 'kestrix_obj.dir')
    objects = {}
    for d, _, names in os.walk(base):
        for n in names:
            if n.endswith('.o'):
                path = os.path.join(d, n)
                top, _, source = os.path.relpath(path, base)[:-2].partition('/')
                if top != 'src' or os.path.exists(os.path.join(root, source)):
                    objects[path] = source
    return objects


def check_calls(root, build):
    objects = library_objects(root, build)
    if not objects:
        return [f'{build}: no objects of the library (build it first)'], 0
    listing = subprocess.run(['nm', '-A', '-P', *sorted(objects)], check=True, capture_output=True,
                             text=True).stdout
    defined_in = collections.defaultdict(set)
    taken = collections.defaultdict(set)
    for line in listing.splitlines():
        path, _, rest = line.partition(': ')
        fields = rest.split()
        if len(fields) < 2 or path not in objects:
            continue
        symbol, kind = fields[0], fields[1]
        if kind in DEFINED:
            defined_in[symbol].add(objects[path])
        elif kind in TAKEN:
            taken[objects[path]].add(symbol)

    # A symbol taken from above: every object that defines it lies in a higher folder.
    # Symbols no object of the library defines (the system's, weak or not) are left out.
    found = sorted((source, min(defined_in[symbol]), symbol) for source, symbols in taken.items()
                   for symbol in symbols if defined_in.get(symbol)
                   and all(upward(folder(source), folder(target)) for target in defined_in[symbol]))
    names = subprocess.run(['c++filt'], input='\n'.join(s for _, _, s in found), check=True,
                           capture_output=True, text=True).stdout.splitlines() if found else []
    failures = [f'{source} uses {name} of {target}: {folder(source)}/ is below {folder(target)}/'
                for (source, target, _), name in zip(found, names)]
    return failures, len(objects)


def report(failures, what):
    for f in failures:
        print(f)
    print(f'{what}, {len(LAYERS)} layers: ' + ('FAIL' if failures else 'ok'))
    return 1 if failures else 0


# The self-test's tree: each case adds files to a base whose folders use
# only downward, and names the text of the failure it must cause.
SELF_TEST_BASE = {
    'core/Base.h': 'int base();\n',
    # A weak reference to a symbol of the system, as startup code has: no use of a folder.
    'core/Base.cpp': '#include "core/Base.h"\nextern "C" void __cxa_finalize(void*) __attribute__((weak));\n'
                     'int base() { return __cxa_finalize != nullptr; }\n',
    'api/Top.h': 'int top();\n',
    'api/Top.cpp': '#include <core/Base.h>\n#include "api/Top.h"\nint top() { return base(); }\n',
}
SELF_TEST_CASES = [
    ('an upward angle include', {'core/Low.cpp': '#include <api/Top.h>\n'},
     'core/Low.cpp includes api/Top.h: core/ is below api/'),
    ('an upward quoted include', {'core/Low.cpp': '#include "api/Top.h"\n'},
     'core/Low.cpp includes api/Top.h: core/ is below api/'),
    ('an upward call without an include', {'core/Low.cpp': 'int top();\nint low() { return top(); }\n'},
     'core/Low.cpp uses top() of api/Top.cpp: core/ is below api/'),
    ('an upward call through a weak declaration',
     {'core/Low.cpp': '__attribute__((weak)) int top();\nint low() { return top != nullptr ? top() : 0; }\n'},
     'core/Low.cpp uses top() of api/Top.cpp: core/ is below api/'),
    ('an upward use of a class', {'core/Low.cpp': 'struct Face { virtual ~Face(); };\nFace* face() { return new Face; }\n',
                                  'api/Face.cpp': 'struct Face { virtual ~Face(); };\nFace::~Face() = default;\n'},
     'core/Low.cpp uses vtable for Face of api/Face.cpp: core/ is below api/'),
    ('a folder without a layer', {'gui/Window.cpp': '#include "core/Base.h"\n'},
     'gui/Window.cpp: folder gui/ has no layer'),
]


def run_tree(scratch, files):
    root, build = os.path.join(scratch, 'src'), os.path.join(scratch, 'build')
    shutil.rmtree(scratch, ignore_errors=True)
    for name, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), 'w') as f:
            f.write(text)
        if name.endswith('.cpp'):
            out = os.path.join(build, 'CMakeFiles', 'kestrix_obj.dir', 'src', name + '.o')
            os.makedirs(os.path.dirname(out), exist_ok=True)
            subprocess.run(['c++', '-std=c++20', '-I', root, '-c', os.path.join(root, name), '-o', out], check=True)
    return check_includes(root)[0] + check_calls(root, build)[0]


def self_test():
    wrong = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, 'tree')
        if run_tree(tree, SELF_TEST_BASE):
            wrong.append(f'the base tree fails: {run_tree(tree, SELF_TEST_BASE)}')
        for what, planted, expected in SELF_TEST_CASES:
            failures = run_tree(tree, {**SELF_TEST_BASE, **planted})
            if expected not in failures:
                wrong.append(f'{what} is not found: {failures}')
    for w in wrong:
        print(w)
    print(f'self-test, {len(SELF_TEST_CASES)} planted uses: ' + ('FAIL' if wrong else 'ok'))
    return 1 if wrong else 0


def main(arguments):
    if arguments == ['--self-test']:
        return self_test()
    root = arguments[0] if arguments and not arguments[0].startswith('--') else 'src'
    failures, count = check_includes(root)
    what = f'{count} files'
    if '--objects' in arguments:
        calls, objects = check_calls(root, arguments[arguments.index('--objects') + 1])
        failures += calls
        what += f', {objects} objects'
    return report(failures, what)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

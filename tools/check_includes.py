#!/usr/bin/env python3
"""The layers of the source tree, checked on every include line.

Usage: check_includes.py SOURCE_ROOT   (exit 0 when every include keeps to the layers)

Each folder is one layer; a layer includes only its own folder and the folders it builds on
(LAYERS below, each building only on layers listed before it). An include line fails when
  - it names a project file other than by its path from the source root;
  - it brings Qt (<QString>, <QtCore/QDate>) into a Qt-free folder;
  - it includes gui/ from outside gui/ (the window's tests, the benchmarks and the fuzzers
    may);
  - program/ includes commands/ (the executable loads the commands as a module);
  - it includes a folder the includer does not build on: one above it, or one beside it.
A test in tests/X keeps to the rules of X, and may use tests/common, the fuzzers' bodies and
the build tools besides; tests/gui/... tests the whole window.
"""

import os
import re
import sys

# The layers, lowest first, and the layers each one builds on directly (with theirs in turn).
LAYERS = [
    ('core', []),
    ('vocab', ['core']),
    ('store', ['core']),
    ('forms', ['core', 'vocab']),
    ('exchange', ['core', 'store', 'forms']),
    ('journal', ['core', 'store', 'exchange']),
    ('documents', ['core', 'store', 'forms', 'journal']),  # saving and printing with their bookkeeping
    ('office', ['core', 'store', 'forms', 'journal']),  # the shared journal of an office on PostgreSQL
    ('print', ['core']),
    ('tools', ['core']),                      # build-time generators of data files
    ('qt', ['core']),
    ('program', ['core', 'vocab', 'store', 'forms', 'exchange', 'qt']),
    ('commands', ['program', 'journal', 'documents', 'office']),
    ('gui/print', ['print', 'forms', 'store', 'documents']),
    ('gui/form', ['forms', 'vocab', 'qt']),
    ('gui/settings', ['gui/form', 'office']),
    ('tools/form_preview', ['gui/form']),     # a picture of a form view, for its developer
    ('gui', ['commands', 'gui/print', 'gui/form', 'gui/settings']),
]
QT_FREE = {'core', 'vocab', 'store', 'forms', 'exchange', 'journal', 'documents', 'office', 'print', 'tools'}
# Outside gui/ these may include the window: its tests, the benchmarks, the fuzzers, and the
# form preview tool (which shows the form views).
GUI_USERS = ('tests/gui/', 'bench/', 'fuzz/', 'tools/form_preview/')
SCANNED = ['core', 'vocab', 'store', 'forms', 'exchange', 'journal', 'documents', 'office', 'print', 'qt', 'program',
           'commands', 'gui', 'tools', 'tests', 'bench', 'fuzz']
SOURCE = re.compile(r'\.(h|hpp|c|cpp)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r'^(Q[A-Za-z0-9_]*(\.h)?|Qt[A-Za-z]*/.*)$')


def _closure():
    order = [name for name, _ in LAYERS]
    below = {}
    for position, (name, bases) in enumerate(LAYERS):
        for base in bases:
            if base not in order[:position]:
                raise SystemExit(f'check_includes.py: {name} builds on {base}, which is not below it')
        below[name] = set(bases).union(*(below[base] for base in bases))
    return below


BUILDS_ON = _closure()


def layer_of(path):
    """The layer a file of the tree belongs to (tests/X: the layer of X), or None."""
    if path.startswith('tests/gui/'):
        return 'gui'
    if path.startswith('tests/common/'):
        return 'tests/common'
    if path.startswith('tests/'):
        path = path[len('tests/'):]
    best = None
    for name in BUILDS_ON:
        if path.startswith(name + '/') and (best is None or len(name) > len(best)):
            best = name
    return best


def is_qt_free(path):
    if path.startswith('fuzz/'):
        return True                           # built without Qt
    layer = layer_of(path)
    return layer in QT_FREE and not path.startswith('tests/gui/')


def check_line(includer, line, exists):
    """The reason the include line fails in the file includer, or None. exists(path) tells
    whether a path from the source root names a file."""
    match = INCLUDE.match(line)
    if not match:
        return None
    quoted, name = match.group(1) == '"', match.group(2)
    if not quoted:
        if QT_HEADER.match(name) and is_qt_free(includer):
            return f'Qt header <{name}> in a Qt-free folder'
        return None
    if not exists(name):
        return f'"{name}" names no file from the source root'
    target = layer_of(name) if not name.startswith(('tests/', 'fuzz/', 'bench/')) else None
    if name.startswith('gui/') and not includer.startswith(('gui/',) + GUI_USERS):
        return f'"{name}": the window (gui/) included from outside it'
    if includer.startswith('program/') and name.startswith('commands/'):
        return f'"{name}": the program includes the commands module, which it loads'
    own = layer_of(includer)
    if own is None or own == 'tests/common':
        if own == 'tests/common' and name.startswith('tests/') and not name.startswith('tests/common/'):
            return f'"{name}": the shared test scaffolding includes one area\'s tests'
        return None
    if includer.startswith('tests/') and name.startswith('tests/'):
        other = layer_of(name)
        if other in (own, 'tests/common') or other in BUILDS_ON.get(own, ()):
            return None
        return f'"{name}": tests of {own} include tests of {other}, which {own} does not build on'
    if name.startswith(('fuzz/', 'tools/')) and includer.startswith('tests/'):
        return None
    if target is None or target == own or target in BUILDS_ON[own]:
        return None
    order = [layer for layer, _ in LAYERS]
    where = 'above' if order.index(target) > order.index(own) else 'beside'
    return f'"{name}": {own} includes {target}, a folder {where} it that it does not build on'


def check_tree(root):
    faults = []
    def exists(name):
        return os.path.isfile(os.path.join(root, name))
    for top in SCANNED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not SOURCE.search(file):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root).replace(os.sep, '/')
                with open(os.path.join(folder, file), encoding='utf-8', errors='replace') as stream:
                    for number, line in enumerate(stream, 1):
                        reason = check_line(path, line, exists)
                        if reason:
                            faults.append(f'{path}:{number}: {reason}')
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    faults = check_tree(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) break the layers of the source tree', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

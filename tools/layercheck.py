#!/usr/bin/env python3
"""Checks every quoted #include in the tree against the layer table (layers.txt).

Prints one line per include the table does not allow, as file:line: message, and exits 1 if there
is any. Usage: layercheck.py [--root DIR] [--table FILE]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def read_table(path):
    """Returns {folder: [allowed prefixes]} in the order of the file, and any faults in it."""
    table, faults = {}, []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, sep, allowed = line.partition(':')
            folder = folder.strip().rstrip('/')
            if not sep or not folder:
                faults.append(f'{path}:{number}: expected "folder: allowed folders"')
                continue
            if folder in table:
                faults.append(f'{path}:{number}: {folder} is listed twice')
            table[folder] = [a.rstrip('/') for a in allowed.split()]
    return table, faults


def owner(table, path):
    """The longest listed folder holding path, or None."""
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def under(path, prefix):
    return path == prefix or path.startswith(prefix + '/')


def allowed(table, folder, target):
    """A file may include its own folder (with what lies inside it) and the folders its row names."""
    rules = table[folder]
    return '*' in rules or under(target, folder) or any(under(target, rule) for rule in rules)


def check(root, table):
    problems = []
    top_folders = {folder.split('/')[0] for folder in table}
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == '.':
            dirnames[:] = [d for d in dirnames if d in top_folders]
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, '/')
            folder = owner(table, rel)
            if folder is None:
                # A file beside the listed folders of a game folder would escape the check.
                problems.append(f'{rel}:1: its folder has no row in the layer table')
                continue
            with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    # Only includes of the tree's own folders are judged; others are local or system.
                    if target.split('/')[0] not in top_folders:
                        continue
                    if not allowed(table, folder, target):
                        problems.append(f'{rel}:{number}: includes "{target}", which {folder}/ may not include')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.normpath(os.path.join(here, '..')))
    parser.add_argument('--table')
    args = parser.parse_args()
    table_path = args.table or os.path.join(args.root, 'layers.txt')
    table, faults = read_table(table_path)
    problems = faults + check(args.root, table)
    for problem in problems:
        print(problem)
    if problems:
        print(f'layercheck: {len(problems)} problem(s) with the layer order of {table_path}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

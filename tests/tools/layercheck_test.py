#!/usr/bin/env python3
"""The layer check on a small tree: an upward include, an engine file that includes the game, and a
folder the table forgot are each reported with file and line; allowed and system includes are not."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, '..', '..', 'tools', 'layercheck.py')
TREE = os.path.join(HERE, '..', 'data', 'layercheck')


class LayerCheck(unittest.TestCase):
    def run_check(self, *args):
        return subprocess.run([sys.executable, CHECK, '--root', TREE, *args], capture_output=True, text=True)

    def test_each_fault_is_named_with_its_file_and_line(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[:-1], [
            'app/core/Upward.h:4: includes "framework/core/Loader.h", which app/core/ may not include',
            'app/stray/Loose.h:1: its folder has no row in the layer table',
            'engine/Fine.h:2: includes "app/core/Upward.h", which engine/ may not include',
        ])

    def test_a_table_that_allows_everything_passes(self):
        permissive = os.path.join(os.environ.get('TMPDIR', '/tmp'), f'layers-{os.getpid()}.txt')
        with open(permissive, 'w') as f:
            f.write('engine: *\napp: *\nframework: *\n')
        try:
            result = self.run_check('--table', permissive)
        finally:
            os.remove(permissive)
        self.assertEqual((result.returncode, result.stdout), (0, ''))


if __name__ == '__main__':
    unittest.main()

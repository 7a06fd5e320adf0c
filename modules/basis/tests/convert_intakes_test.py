#!/usr/bin/env python3
"""The converter of the published intakes: a small fixture's golden file, the shipped file from the pinned
source, the README's table of source columns, and the refusal of a source that is not the pinned one."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

DATA = Path(__file__).resolve().parents[1] / "data"
FIXTURES = Path(__file__).resolve().parent / "fixtures" / "intakes"
CONVERTER = DATA / "convert_intakes.py"


def run(*arguments):
    return subprocess.run([sys.executable, str(CONVERTER), *arguments], capture_output=True)


class ConvertIntakes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(dir=os.environ.get("QUILLAR_ROOT"))
        self.addCleanup(self.folder.cleanup)

    def converted(self, *arguments):
        output = Path(self.folder.name) / "BASIS.F"
        done = run(*arguments, "--output", str(output))
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return output.read_bytes()

    def test_a_small_fixture_gives_its_golden_file(self):
        written = self.converted("--index", str(FIXTURES / "index.csv"), "--unpinned")
        self.assertEqual(written, (FIXTURES / "BASIS.F").read_bytes())

    def test_the_shipped_file_is_what_the_pinned_source_gives(self):
        written = self.converted("--index", str(DATA / "intakes.csv"))
        self.assertEqual(written, (DATA / "BASIS.F").read_bytes())

    def test_the_readme_names_the_source_column_of_each_value(self):
        done = run("--index", str(DATA / "intakes.csv"), "--report")
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertIn(done.stdout.decode(), (DATA / "README.md").read_text(encoding="utf-8"))

    def test_a_source_other_than_the_pinned_one_is_refused(self):
        changed = Path(self.folder.name) / "index.csv"
        changed.write_bytes((DATA / "intakes.csv").read_bytes().replace(b"fibtg,,,38,25", b"fibtg,,,380,25"))
        done = run("--index", str(changed), "--output", str(Path(self.folder.name) / "BASIS.F"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(b"SHA-256", done.stderr)
        self.assertFalse((Path(self.folder.name) / "BASIS.F").exists())


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The choice of unity batches (cmake/unity-batches.py) on small projects written by each test: sources
whose file-level names clash stay apart, what a library's batch ends after, what a static library keeps
out, and the report of why a source was kept out."""

import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[1] / "unity-batches.py"
BRACKETED = r"\[==\[(.*?)\]==\]"


class UnityBatches(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(dir=os.environ.get("QUILLAR_ROOT"))
        self.addCleanup(folder.cleanup)
        self.root = Path(folder.name)

    def write(self, path, *lines):
        file = self.root / path
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text("".join(line + "\n" for line in lines))

    def run_script(self, *arguments):
        done = subprocess.run([sys.executable, str(SCRIPT), *arguments[:1], str(self.root), str(self.root / "build"),
                               *arguments[1:]], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def groups(self, kind, type, sources, batch_size=8, debug=False):
        """Each source's batch, and the lines of the report."""
        targets = self.root / "targets.txt"
        targets.write_text(f"target t {kind} {type}\n" + "".join(f"{self.root / s}\n" for s in sources))
        output = self.run_script("batches", str(targets), str(batch_size), "1" if debug else "0")
        chosen = {}
        for line in output.splitlines():
            if line.startswith("set_source_files_properties("):
                *paths, target, group = re.findall(BRACKETED, line)
                self.assertEqual(target, "t")
                chosen.update((os.path.relpath(p, self.root), group) for p in paths)
        return chosen, re.findall(r"message\(STATUS " + BRACKETED, output)

    def assert_no_cut(self, sources, batch_size):
        # A library's batch also ends after a source whose path hashes to 0 modulo the batch size.
        for source in sources:
            self.assertNotEqual(int(hashlib.md5(source.encode()).hexdigest()[:6], 16) % batch_size, 0, source)

    def test_a_test_programs_sources_share_a_batch_unless_their_names_clash(self):
        cases = [
            ("helpers of one name", ["int Helper() { return 1; }"], ["int Helper() { return 2; }"], False),
            ("helpers of two names", ["int Helper() { return 1; }"], ["int Other() { return 2; }"], True),
            ("one header's helper", ['#include "shared.h"'], ['#include "shared.h"'], True),
            ("two namespaces opened", ["using namespace one;"], ["using namespace two;"], False),
            ("one namespace opened", ["using namespace one;"], ["using namespace one;"], True),
            ("helpers in two namespaces", ["namespace a {", "int Helper();", "}  // namespace a"],
             ["namespace b {", "int Helper();", "}  // namespace b"], True),
        ]
        self.write("tests/shared.h", "#pragma once", "inline int Twice(int x) { return 2 * x; }")
        for what, first, second, shared in cases:
            with self.subTest(what):
                self.write("tests/first_test.cpp", *first)
                self.write("tests/second_test.cpp", *second)
                chosen, _ = self.groups("TEST", "EXECUTABLE", ["tests/first_test.cpp", "tests/second_test.cpp"])
                self.assertEqual(chosen["tests/first_test.cpp"] == chosen["tests/second_test.cpp"], shared)

    def test_a_library_batch_ends_after_a_source_with_a_lasting_effect(self):
        cases = [
            ("nothing lasting", ["int One() { return 1; }"], False),
            ("a macro left defined", ["#define LIMIT 3"], True),
            ("a macro undefined again", ["#define LIMIT 3", "#undef LIMIT"], False),
            ("a pragma", ["#pragma pack(1)"], True),
            ("a free operator", ["bool operator==(const A& a, const A& b);"], True),
            ("the X headers", ["#include <X11/Xlib.h>"], True),
        ]
        sources = ["lib/first.cpp", "lib/second.cpp", "lib/third.cpp"]
        self.assert_no_cut(sources, 100)
        self.write("lib/second.cpp", "int Two() { return 2; }")
        self.write("lib/third.cpp", "int Three() { return 3; }")
        for what, first, ends in cases:
            with self.subTest(what):
                self.write("lib/first.cpp", *first)
                chosen, _ = self.groups("LIBRARY", "SHARED_LIBRARY", sources, batch_size=100)
                self.assertEqual(chosen["lib/first.cpp"] != chosen["lib/second.cpp"], ends)
                # The order of the sources is kept: the batches after are consecutive.
                self.assertEqual(chosen["lib/second.cpp"], chosen["lib/third.cpp"])

    def test_a_static_librarys_batch_keeps_to_one_folder(self):
        sources = ["lib/a/one.cpp", "lib/a/two.cpp", "lib/b/three.cpp"]
        self.assert_no_cut(sources, 100)
        for number, source in enumerate(sources):
            self.write(source, f"int Function{number}() {{ return {number}; }}")
        chosen, _ = self.groups("LIBRARY", "STATIC_LIBRARY", sources, batch_size=100)
        self.assertEqual(chosen["lib/a/one.cpp"], chosen["lib/a/two.cpp"])
        self.assertNotEqual(chosen["lib/a/two.cpp"], chosen["lib/b/three.cpp"])
        chosen, _ = self.groups("LIBRARY", "SHARED_LIBRARY", sources, batch_size=100)
        self.assertEqual(chosen["lib/a/two.cpp"], chosen["lib/b/three.cpp"])

    def test_the_report_names_the_clash(self):
        self.write("tests/first_test.cpp", "int Helper() { return 1; }")
        self.write("tests/second_test.cpp", "int Helper() { return 2; }")
        sources = ["tests/first_test.cpp", "tests/second_test.cpp"]
        _, report = self.groups("TEST", "EXECUTABLE", sources, debug=True)
        self.assertEqual(report, ["unity: batch_0 Helper: tests/second_test.cpp / tests/first_test.cpp"])
        self.assertEqual(self.groups("TEST", "EXECUTABLE", sources)[1], [])

    def test_the_sources_list_what_a_static_library_keeps_out(self):
        self.write("lib/src/registers.cpp", '#include "beside.h"', "IMPLEMENT_DYNAMIC(CView, CWnd)")
        self.write("lib/src/beside.h", "#pragma once")
        self.write("lib/src/plain.cpp", '#include "other/api.h"', '#include "missing.h"')
        self.write("other/include/other/api.h", "#pragma once")
        output = self.run_script("sources")
        registering = re.search(r"set\(quillar_unity_registering(.*)\)", output).group(1)
        self.assertEqual(re.findall(BRACKETED, registering), [str(self.root / "lib/src/registers.cpp")])
        includes = {}
        for line in output.splitlines():
            if line.startswith("set([==[quillar_unity_includes_"):
                name, *headers = re.findall(BRACKETED, line)
                includes[name] = headers
        self.assertEqual(includes["quillar_unity_includes_" + str(self.root / "lib/src/registers.cpp")],
                         [str(self.root / "lib/src/beside.h")])
        self.assertEqual(includes["quillar_unity_includes_" + str(self.root / "lib/src/plain.cpp")],
                         [str(self.root / "other/include/other/api.h")])


if __name__ == "__main__":
    unittest.main()

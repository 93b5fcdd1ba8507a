#!/usr/bin/env python3
"""scripts/uncalled on a small build: functions of game/ and engine/ that only test objects
refer to are listed, unless the product calls them (also inlined: by name in its sources) or
the allow-list names them."""
import os
import subprocess
import sys
import tempfile
import unittest

UNCALLED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "uncalled")

LIBRARY = """
int ProbeOnlyTests(int n) { return n + 1; }
int ProbeCalledByApp(int n) { return n + 2; }
int ProbeInlinedCaller(int n);
int ProbeAllowed(int n) { return n + 4; }
"""
APP = "int ProbeCalledByApp(int);\nint main() { return ProbeCalledByApp(1); }\n"
TEST = """
int ProbeOnlyTests(int); int ProbeCalledByApp(int); int ProbeAllowed(int); int ProbeInlinedCaller(int);
int TestMain() { return ProbeOnlyTests(1) + ProbeCalledByApp(1) + ProbeAllowed(1) + ProbeInlinedCaller(1); }
"""


def compile_to(source, obj):
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    subprocess.run(["c++", "-c", "-x", "c++", "-", "-o", obj], input=source, text=True, check=True)


class UncalledTest(unittest.TestCase):
    def run_uncalled(self, *extra):
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            compile_to(LIBRARY + "int ProbeInlinedCaller(int n) { return n; }\n",
                       os.path.join(build, "game", "lib.o"))
            compile_to(APP, os.path.join(build, "apps", "app.o"))
            compile_to(TEST, os.path.join(build, "tests", "t.o"))
            # The product's sources: one calls ProbeInlinedCaller (its call was inlined away).
            os.makedirs(os.path.join(root, "game"))
            with open(os.path.join(root, "game", "user.cpp"), "w") as f:
                f.write("int ProbeInlinedCaller(int n) {\n  return n;\n}\nint Use() { return ProbeInlinedCaller(3); }\n")
            os.makedirs(os.path.join(root, "scripts"))
            with open(os.path.join(root, "scripts", "uncalled.allow"), "w") as f:
                f.write("# comment\nProbeAll*  kept for tests\n")
            done = subprocess.run([sys.executable, UNCALLED, "--root", root, *extra, build],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_lists_what_only_tests_call(self):
        self.assertEqual(self.run_uncalled(), (0, "ProbeOnlyTests\n"))

    def test_count(self):
        self.assertEqual(self.run_uncalled("--count"), (0, "1\n"))

    def test_a_build_without_objects_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, UNCALLED, root], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)


if __name__ == "__main__":
    unittest.main()

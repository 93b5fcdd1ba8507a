#!/usr/bin/env python3
"""scripts/uncalled on a small build: functions of game/ and engine/ that only test objects
refer to are listed, and those that nothing refers to, unless the product calls them (also
inlined: by name in its sources), a test's source names them (for the second list) or their
list's allow-list names them."""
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
int ProbeNeverCalled(int n) { return n + 5; }
int ProbeNeverAllowed(int n) { return n + 6; }
int ProbeNamedByFuzzSource(int n) { return n + 7; }
struct ProbeClass { ProbeClass(); ~ProbeClass(); };
ProbeClass::ProbeClass() {}
ProbeClass::~ProbeClass() {}
"""
# The program builds a ProbeClass on the stack: its constructor's and destructor's complete
# variants are referred to, their base variants are not, and the name counts as called.
APP = """int ProbeCalledByApp(int);
struct ProbeClass { ProbeClass(); ~ProbeClass(); };
int main() { ProbeClass c; return ProbeCalledByApp(1); }
"""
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
            with open(os.path.join(root, "scripts", "uncalled.never.allow"), "w") as f:
                f.write("ProbeNeverAllowed  kept on purpose\n")
            # A fuzz target of the asan build, which the release build does not hold, calls one.
            os.makedirs(os.path.join(root, "fuzz"))
            with open(os.path.join(root, "fuzz", "target.cpp"), "w") as f:
                f.write("int Fuzz() { return ProbeNamedByFuzzSource(1); }\n")
            done = subprocess.run([sys.executable, UNCALLED, "--root", root, *extra, build],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_lists_what_only_tests_call_and_what_nothing_calls(self):
        self.assertEqual(self.run_uncalled(),
                         (0, "only tests call:\n  ProbeOnlyTests\nnothing calls:\n  ProbeNeverCalled\n"))

    def test_count_adds_both_lists(self):
        self.assertEqual(self.run_uncalled("--count"), (0, "2\n"))

    def test_a_build_without_objects_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, UNCALLED, root], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""scripts/check-relocatable on small compile databases: which definitions it refuses."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-relocatable")
ROOT = "/home/dev/wq7"
BUILD = "/scratch/wq7-build"


def run_check(entries, roots=(ROOT, BUILD)):
    """Writes the entries as compile_commands.json and runs the check: (exit code, output)."""
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "compile_commands.json")
        with open(database, "w") as f:
            json.dump(entries, f)
        done = subprocess.run([sys.executable, CHECK, database, *roots], capture_output=True, text=True)
        return done.returncode, done.stdout


def command(*flags, source="tests/a_test.cpp"):
    return {"directory": BUILD, "file": f"{ROOT}/{source}",
            "command": " ".join(["/usr/bin/g++", *flags, "-c", f"{ROOT}/{source}", "-o", "a.o"])}


class CheckRelocatableTest(unittest.TestCase):
    def test_paths_outside_definitions_pass(self):
        # Include folders, the prefix map, sources and outputs are rewritten by the cache itself.
        code, out = run_check([command(f"-I{ROOT}", f"-isystem {BUILD}/gen", f"-ffile-prefix-map={ROOT}/=",
                                       '-DNAME=\\"tests/game/reference\\"', "-DLEVEL=2", '-DTOOL=\\"/usr/bin/env\\"')])
        self.assertEqual((code, out), (0, ""))

    def test_definitions_naming_the_checkout_fail(self):
        cases = [
            ("source folder", f'-DREF_DIR=\\"{ROOT}/tests/game/reference\\"', "REF_DIR="),
            ("build folder", f'-DPROGRAM=\\"{BUILD}/apps/tool\\"', "PROGRAM="),
            ("separate -D", f'-D CHILD=\\"{BUILD}/child\\"', "CHILD="),
            ("in an arguments list", None, "LIST_DIR="),
        ]
        for name, flag, macro in cases:
            with self.subTest(name):
                if flag is None:
                    entry = {"directory": BUILD, "file": f"{ROOT}/x.cpp",
                             "arguments": ["g++", f"-DLIST_DIR=\"{ROOT}/d\"", "-c", f"{ROOT}/x.cpp"]}
                else:
                    entry = command("-DLEVEL=2", flag)
                code, out = run_check([entry])
                self.assertEqual(code, 1)
                self.assertIn(macro, out)
                self.assertNotIn("LEVEL", out)

    def test_a_definition_shared_by_many_sources_is_named_once(self):
        flag = f'-DREF_DIR=\\"{ROOT}/ref\\"'
        code, out = run_check([command(flag, source="a.cpp"), command(flag, source="b.cpp")])
        self.assertEqual(code, 1)
        self.assertEqual(out.count("REF_DIR"), 1)

    def test_missing_arguments_are_a_usage_error(self):
        done = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("usage", done.stderr)


if __name__ == "__main__":
    unittest.main()

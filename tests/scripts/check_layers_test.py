#!/usr/bin/env python3
"""scripts/check-layers on small trees: which includes it refuses, and that it names them."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")


def run_check(files):
    """Writes {path: text} under a fresh root and runs the check there: (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_includes_down_the_order_pass(self):
        code, out = run_check({
            "game/shell/a.cpp": '#include "game/title/b.h"\n#include "game/core/c.h"\n#include <vector>\n',
            "game/title/b.h": '#include "game/mainmenu/d.h"\n',
            "game/mainmenu/d.h": '#include "game/screens/e.h"\n',
            "game/battle/stage/f.cpp": '#include "game/battle/g.h"\n#include "engine/core/h.h"\n',
            "apps/wq7/main.cpp": '#include "game/shell/a.h"\n#include "launcher/x.h"\n',
            "tests/game/core/t.cpp": '#include "game/shell/a.h"\n',
        })
        self.assertEqual((code, out), (0, ""))

    def test_refusals_name_file_line_and_reason(self):
        cases = [
            ("game/data/a.cpp", "game/gui/b.h", "game/data/ lies below game/gui/"),
            ("game/core/a.cpp", "game/shell/b.h", "game/core/ lies below game/shell/"),
            ("game/screens/a.cpp", "game/shop/b.h", "game/screens/ and game/shop/ are peers"),
            ("game/newthing/a.cpp", "game/core/b.h", "game/newthing/ has no place"),
            ("engine/core/a.cpp", "game/data/b.h", "engine/ may not include game/"),
            ("base/core/a.cpp", "engine/core/b.h", "base/ may not include engine/"),
            ("launcher/a.cpp", "base/core/b.h", "launcher/ may not include base/"),
        ]
        for source, target, reason in cases:
            with self.subTest(source=source, target=target):
                code, out = run_check({source: "// header\n" + f'#include "{target}"\n'})
                self.assertEqual(code, 1)
                self.assertIn(f"{source}:2: includes {target}: {reason}", out)

    def test_two_subfolders_including_each_other_close_a_loop(self):
        code, out = run_check({
            "game/gui/menu/a.cpp": '#include "game/gui/toolkit/b.h"\n',
            "game/gui/toolkit/b.cpp": '\n#include "game/gui/menu/a.h"\n',
            "game/gui/xml/c.cpp": '#include "game/gui/toolkit/b.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn("game/gui/menu/ and game/gui/toolkit/ include each other", out)
        self.assertIn("game/gui/toolkit/b.cpp:2", out)
        self.assertNotIn("game/gui/xml", out)


if __name__ == "__main__":
    unittest.main()

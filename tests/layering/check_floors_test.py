#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The floor check itself, on small trees made for each case: what it must let
# through, and what it must refuse with the line that gives it away.
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_floors.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


# Every floor may include its own floor and those below it.
ALLOWED = {
    "toolkit/gui/a.cpp": '#include "toolkit/gui/a.h"\n#include <X11/Xlib.h>\n',
    "toolkit/gui/a.h": "#pragma once\n",
    "engine/midi/core.cpp": '#include "engine/midi/core.h"\n#include <cstdint>\n',
    "engine/midi/core.h": '#include "queue.h"\n',
    "engine/midi/queue.h": "#pragma once\n",
    "host/shell.cpp": '#include "toolkit/gui/a.h"\n#include "host/shell.h"\n',
    "host/shell.h": "#pragma once\n",
    "engine/plugin.cpp": '#include "engine/midi/core.h"\n#include "host/shell.h"\n',
    "editor/panel.cpp": '#include "engine/plugin.h"\n#include <X11/Xutil.h>\n',
    "plugin/entry.cpp": '#include "editor/panel.h"\n#include "engine/plugin.h"\n',
}

# One offending include each, and the words the report must carry.
REFUSED = [
    ("toolkit/gui/b.cpp", '#include "host/shell.h"\n', "toolkit floor includes from the host floor"),
    ("toolkit/c.h", '#include "editor/SPanel.h"\n', "toolkit floor includes from the editor floor"),
    ("host/d.cpp", "#include <X11/Xlib.h>\n", "host floor includes no Xlib header"),
    ("host/e.cpp", '#include "engine/plugin.h"\n', "host floor includes from the engine floor"),
    ("engine/f.cpp", '#include "editor/panel.h"\n', "engine floor includes from the editor floor"),
    ("editor/g.cpp", '#include "plugin/instantiate.h"\n', "editor floor includes from the plugin floor"),
    ("engine/midi/h.h", '#include "toolkit/gui/a.h"\n', "sustain core includes only itself"),
    ("engine/midi/i.h", '#include "host/vst/aeffect.h"\n', "sustain core includes only itself"),
    ("engine/midi/j.h", "#include <X11/X.h>\n", "sustain core floor includes no Xlib header"),
    ("editor/k.cpp", '#include "tools/host/Host.h"\n', "outside the floors"),
]


class FloorCheck(unittest.TestCase):
    def test_includes_down_the_floors_pass(self):
        status, report = run_on(ALLOWED)
        self.assertEqual(status, 0, report)
        self.assertIn(f"{len(ALLOWED)} files checked, 0 include(s)", report)

    def test_each_include_up_the_floors_is_named(self):
        for path, text, words in REFUSED:
            with self.subTest(path=path):
                status, report = run_on({**ALLOWED, path: "// a file\n" + text})
                self.assertEqual(status, 1, report)
                self.assertIn(f"{path}:2: {text.strip()}", report)
                self.assertIn(words, report)
                self.assertEqual(report.count("\n"), 2, report)  # that line and the summary

    def test_an_empty_tree_is_an_error_not_a_pass(self):
        status, _ = run_on({"README": "nothing here\n"})
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: MIT
# Morvane's state in an Ardour session: settings changed and a program
# renamed, the session saved and closed, then opened again in a new Ardour
# process and read back through Ardour's Lua bindings; the bank chunk Ardour
# stores comes back byte for byte when the reloaded session is saved again.
# Ardour runs on its "None (Dummy)" backend: no MIDI ports are needed.
#
# Usage: /usr/bin/python3 state_test.py PATH/TO/Morvane.so
import base64
import re
import struct
import unittest
import xml.etree.ElementTree as ElementTree

from harness import Deadline, LuaSession, Sandbox, plugin_from_argv

(CC_NUMBER, SUSTAIN, DISABLE, INVERT, PANIC, KILL, THRU, PRESETS, SUSTAIN_OFF_ON_PC,
 VOICES) = range(10)
UNIQUE_ID = 1299347054
PROGRAMS = 128
RECORD = struct.Struct("<i48sii8B8x")  # one program: 76 bytes
NEW_NAME = "Soft Pedal Strings"


def default_name(index):
    return f"{index + 1:03d} - empty preset"


def records(chunk):
    """The bank chunk as (name, controller, voices, flags...) per program."""
    assert len(chunk) == PROGRAMS * RECORD.size, f"bank chunk of {len(chunk)} bytes"
    out = []
    for i in range(PROGRAMS):
        version, name, cc, voices, *flags = RECORD.unpack_from(chunk, i * RECORD.size)
        assert version == 100, f"program {i}: version {version}"
        out.append((name.split(b"\0")[0].decode(), cc, voices, *flags))
    return out


def stored_chunk(session_file):
    """The base64 text and the program number Ardour saved for Morvane."""
    text = session_file.read_text()
    found = re.findall(r'<chunk program="(\d+)">([^<]*)</chunk>', text)
    assert len(found) == 1, f"{len(found)} chunks in {session_file}"
    program, encoded = found[0]
    return encoded.strip(), int(program)


def rename_user_preset(presets_file, label, name):
    """Gives the program record stored in Ardour's user preset `label`
    another name, leaving every other byte as Ardour stored it."""
    tree = ElementTree.parse(presets_file)
    [preset] = [p for p in tree.getroot() if p.get("label") == label]
    record = bytearray(base64.b64decode(preset.text))
    assert len(record) == RECORD.size, f"program chunk of {len(record)} bytes"
    record[4:52] = name.encode().ljust(48, b"\0")
    preset.text = base64.b64encode(bytes(record)).decode()
    tree.write(presets_file)


# What each program holds after the changes below: controller, voices, and
# the flags reserved, disable, invert, panic, kill, thru, presets, sustain
# off on program change. Thru, presets and sustain-off are global settings
# that every program carries.
PROGRAM_1 = (default_name(0), 70, 100, 0, 0, 1, 0, 1, 1, 1, 0)
PROGRAM_6 = (NEW_NAME, 65, 12, 0, 1, 0, 0, 0, 1, 1, 0)
UNTOUCHED = (64, 128, 0, 0, 0, 0, 0, 1, 1, 0)

# The parameters Ardour reads with each of the two programs current.
PARAMETERS_1 = {CC_NUMBER: 70 / 127, SUSTAIN: 0, DISABLE: 0, INVERT: 1, PANIC: 0, KILL: 1,
                THRU: 1, PRESETS: 1, SUSTAIN_OFF_ON_PC: 0, VOICES: 100 / 128}
PARAMETERS_6 = {CC_NUMBER: 65 / 127, SUSTAIN: 0, DISABLE: 1, INVERT: 0, PANIC: 0, KILL: 0,
                THRU: 1, PRESETS: 1, SUSTAIN_OFF_ON_PC: 0, VOICES: 12 / 128}


class StateInArdour(unittest.TestCase):
    plugin = None

    def assert_parameters(self, lua, expected, when):
        read = {i: float(lua("get", i)) for i in expected}
        for i, value in expected.items():
            self.assertAlmostEqual(read[i], value, places=6,
                                   msg=f"{when}: parameter {i} reads {read} from Ardour")

    def test_saved_and_reloaded(self):
        with Deadline(150), Sandbox(self.plugin) as box:
            folder = box.sessions / "state"
            session_file = folder / "state.ardour"

            lua = LuaSession(box)
            lua("new", folder, "state", "dummy")
            for index, value in [(THRU, 1), (PRESETS, 1), (SUSTAIN_OFF_ON_PC, 0),
                                 (CC_NUMBER, 70 / 127), (INVERT, 1), (KILL, 1),
                                 (VOICES, 100 / 128)]:
                lua("set", index, value)
            lua("program", default_name(5))
            for index, value in [(CC_NUMBER, 65 / 127), (DISABLE, 1), (VOICES, 12 / 128)]:
                lua("set", index, value)
            # Ardour cannot rename a plug-in's program: its Lua Plugin class
            # offers loading, saving and removing presets and looking them up,
            # and nothing that reaches effSetProgramName. The closest it comes
            # is a user preset: for a plug-in that saves chunks, Ardour stores
            # the current program's chunk and, when the preset is loaded,
            # hands it back through effSetChunk for the current program, name
            # and all. So Ardour stores the program, the test renames the
            # record in Ardour's preset file (the one step Ardour cannot do),
            # and Ardour loads it into the plug-in again.
            lua("save-preset", "renamed")
            presets_file = (box.root / "home" / ".config" / "ardour7" / "presets" /
                            f"vst-{UNIQUE_ID}")
            rename_user_preset(presets_file, "renamed", NEW_NAME)
            lua("load-preset", "renamed")
            self.assert_parameters(lua, PARAMETERS_6, "before saving")
            lua("save")
            lua("close")
            lua.quit()

            saved, program = stored_chunk(session_file)
            self.assertEqual(program, 5)
            bank = records(base64.b64decode(saved))
            self.assertEqual(bank[0], PROGRAM_1)
            self.assertEqual(bank[5], PROGRAM_6)
            for i in set(range(PROGRAMS)) - {0, 5}:
                self.assertEqual(bank[i], (default_name(i), *UNTOUCHED), f"program {i + 1}")

            # A new Ardour process: everything it knows comes from the file.
            lua = LuaSession(box)
            lua("open", folder, "state", "dummy")
            self.assert_parameters(lua, PARAMETERS_6, "reopened")
            names = lua("names").split("\t")
            self.assertEqual(names, [NEW_NAME if i == 5 else default_name(i)
                                     for i in range(PROGRAMS)])
            lua("program", default_name(0))
            self.assert_parameters(lua, PARAMETERS_1, "reopened, program 1 selected")
            lua("program", NEW_NAME)
            self.assert_parameters(lua, PARAMETERS_6, "reopened, the renamed program selected")
            lua("save")
            lua("close")
            lua.quit()

            again, program = stored_chunk(session_file)
            self.assertEqual(program, 5)
            self.assertEqual(again, saved, "the bank chunk changed over a reload and save")


if __name__ == "__main__":
    StateInArdour.plugin = plugin_from_argv()
    unittest.main()

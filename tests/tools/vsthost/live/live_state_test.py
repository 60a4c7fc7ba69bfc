# SPDX-License-Identifier: MIT
# morvane-host live --state FILE with Morvane: the first run, with no file
# yet, plays with the defaults and writes the bank on SIGINT; a bank changed
# in the file (another pedal controller, MIDI thru on) is what the second
# run plays with, and SIGTERM writes it back byte for byte; a server that
# goes away ends the run with the bank written all the same; a file the
# plug-in refuses ends the start with one line and is left as it was.
#
# Usage: /usr/bin/python3 live_state_test.py MORVANE-HOST Morvane.so
import glob
import os
import re
import shutil
import signal
import struct
import sys
import unittest

from live_harness import (PERIOD, Deadline, JackServer, KeysAndSynth, describe, start_live,
                          temporary_folder)

# Morvane's bank: 128 program records of 76 bytes (engine/VSTPluginProgramBank.h).
RECORD = 76
PROGRAMS = 128
VERSION, NAME, CC_NUMBER, MIDI_THRU = 0, 4, 52, 65


def at(period, offset):
    return period * PERIOD + offset


def on(note):
    return bytes([0x90, note, 100])


def off(note, velocity=64):
    return bytes([0x80, note, velocity])


def cc(number, value):
    return bytes([0xB0, number, value])


# What CC 64 and CC 65 do decides which bank is loaded: with the defaults
# CC 64 holds the note and CC 65 is not passed (thru off); with the changed
# bank CC 65 holds it and CC 64 is passed on.
PLAYED = [
    (at(0, 10), on(60)), (at(0, 20), cc(64, 127)), (at(0, 30), cc(65, 127)),
    (at(1, 30), off(60)),
    (at(2, 40), cc(64, 0)), (at(2, 100), cc(65, 0)),
]
WITH_DEFAULTS = [(at(0, 10), on(60)), (at(2, 40), off(60, 0))]
WITH_CHANGES = [(at(0, 10), on(60)), (at(0, 20), cc(64, 127)), (at(2, 40), cc(64, 0)),
                (at(2, 100), off(60, 0))]
PROBE = [(10, bytes([0x9F, 0, 1])), (20, bytes([0x8F, 0, 64]))]
ECHO = [(10, PROBE[0][1]), (20, bytes([0x8F, 0, 0]))]


def field(bank, program, offset, fmt):
    return struct.unpack_from(fmt, bank, program * RECORD + offset)[0]


class LiveState(unittest.TestCase):
    host = morvane = None

    def setUp(self):
        self.folder = temporary_folder()
        self.state = os.path.join(self.folder, "rig.bank")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_once(self, server, rig, stop_with, expected_start, expected_midi):
        """One run of the live host with --state: its start line about the
        file, the MIDI it plays, then `stop_with`; returns the saved bank."""
        live = start_live(self.host, self.morvane, server, "--no-editor", "--name", "morvane-state",
                          "--state", self.state,
                          "--connect-in", rig.out_port, "--connect-out", rig.in_port)
        try:
            live.wait_for(expected_start)
            live.wait_for(r"^connected: morvane-state:midi_out -> ")
            live.wait_for(r"^connected: .* -> morvane-state:midi_in$")
            rig.wait_until_live(PROBE, ECHO)
            skipped = len(rig.skipped)
            got = rig.play(PLAYED, 5)
            if got != expected_midi:
                self.fail(f"received:\n{describe(got)}\nexpected:\n{describe(expected_midi)}\n"
                          f"JACK periods skipped at {rig.skipped[skipped:]}")
            live.proc.send_signal(stop_with)
            self.assertEqual(live.finish(), 0, live.log())
            out = live.out()
            self.assertIn(f"stopping: {signal.Signals(stop_with).name}", out)
            self.assertIn(f"state: saved {RECORD * PROGRAMS} bytes to {self.state}", out)
        finally:
            live.stop()
        self.assertEqual(glob.glob(self.state + ".tmp-*"), [], "no temporary file is left")
        with open(self.state, "rb") as saved:
            return saved.read()

    def test_saved_and_restored_across_runs(self):
        with Deadline(120), JackServer("state") as server:
            rig = KeysAndSynth(server, "state")
            try:
                bank = self.run_once(server, rig, signal.SIGINT,
                                     rf"^state: no file {re.escape(self.state)} yet; "
                                     r"it is written on exit$", WITH_DEFAULTS)
                self.assertEqual(len(bank), RECORD * PROGRAMS)
                for program in range(PROGRAMS):
                    self.assertEqual(field(bank, program, VERSION, "<i"), 100)
                    name = b"%03d - empty preset\0" % (program + 1)
                    start = program * RECORD + NAME
                    self.assertEqual(bank[start:start + len(name)], name)
                    self.assertEqual(field(bank, program, CC_NUMBER, "<i"), 64)
                    self.assertEqual(field(bank, program, MIDI_THRU, "<B"), 0)

                changed = bytearray(bank)
                struct.pack_into("<i", changed, CC_NUMBER, 65)
                struct.pack_into("<B", changed, MIDI_THRU, 1)
                with open(self.state, "wb") as file:
                    file.write(changed)
                bank = self.run_once(server, rig, signal.SIGTERM,
                                     rf"^state: loaded {RECORD * PROGRAMS} bytes from "
                                     rf"{re.escape(self.state)}$", WITH_CHANGES)
                self.assertEqual(bank, bytes(changed))
            finally:
                rig.close()

    def test_saved_when_the_server_goes_away(self):
        with Deadline(60):
            server = JackServer("gone")
            try:
                live = start_live(self.host, self.morvane, server, "--no-editor",
                                  "--state", self.state)
                try:
                    live.wait_for(r"^running: ")
                    server.close()
                    self.assertEqual(live.finish(), 1, live.log())
                finally:
                    live.stop()
            finally:
                server.close()
            out = live.out()
            self.assertIn("stopping: the JACK server shut down (JACK server has been closed)", out)
            self.assertIn(f"state: saved {RECORD * PROGRAMS} bytes to {self.state}", out)
            self.assertEqual(os.path.getsize(self.state), RECORD * PROGRAMS)
            # libjack's own words about the lost socket may come first, marked
            # as JACK's; the host itself reports nothing but the ending.
            self.assertEqual([line for line in live.err() if line.startswith("morvane-host")
                              and not line.startswith("morvane-host: JACK: ")], [])

    def test_refused_state_is_left_alone(self):
        with Deadline(60), JackServer("refused") as server:
            with open(self.state, "wb") as file:
                file.write(b"not a bank")  # shorter than a program: Morvane refuses it
            live = start_live(self.host, self.morvane, server, "--no-editor", "--state", self.state)
            try:
                self.assertEqual(live.finish(), 1, live.log())
            finally:
                live.stop()
            ours = [line for line in live.err() if line.startswith("morvane-host")]
            self.assertEqual(ours, [f"morvane-host: the plug-in refused the state in {self.state}; "
                                    "the file is left as it is"])
            with open(self.state, "rb") as file:
                self.assertEqual(file.read(), b"not a bank")
            self.assertEqual(os.listdir(self.folder), ["rig.bank"])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(f"usage: {sys.argv[0]} MORVANE-HOST Morvane.so")
    LiveState.host, LiveState.morvane = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()

# SPDX-License-Identifier: MIT
# morvane-host live between a keyboard and a synth of the test's own on a
# private JACK server: what the keyboard plays reaches the synth through the
# plug-in byte for byte and frame for frame, in the period it was played; an
# event the plug-in sends out of order goes out at a frame JACK takes and is
# reported, never lost; the connections asked for are made and printed, and
# SIGTERM ends the client cleanly. With alloc_watch.so preloaded, nothing
# is allocated in JACK's process callback while Morvane plays.
#
# Usage: /usr/bin/python3 live_midi_test.py MORVANE-HOST Morvane.so FAKE-PLUGIN.so
import os
import re
import shutil
import signal
import sys
import unittest

from live_harness import (PERIOD, Deadline, JackServer, KeysAndSynth, describe, start_live,
                          temporary_folder)


def at(period, offset):
    return period * PERIOD + offset


def on(note, velocity=100, channel=0):
    return bytes([0x90 | channel, note, velocity])


def off(note, velocity=64, channel=0):
    return bytes([0x80 | channel, note, velocity])


def cc(number, value, channel=0):
    return bytes([0xB0 | channel, number, value])


def fake_instruction(what):
    # A control change the fake plug-in sends back wrongly (FakeEcho.h):
    # 2 past the end, 3 before the start, 4 then a copy at offset 0, 5 the
    # same in a second list.
    return cc(0x66, what, channel=15)


# Morvane with its defaults: CC 64 is the pedal, MIDI thru off. Its Note
# Offs carry velocity 0. Each case: events played, events expected at the
# synth, both in frames from the first period played.
MORVANE_CASES = [
    ("the pedal holds a Note Off and releases it at the pedal-up's own frame", [
        (at(0, 10), on(60)), (at(0, 20), cc(64, 127)),
        (at(1, 30), off(60)), (at(1, 50), on(64)),
        (at(2, 5), off(64)), (at(2, 100), cc(64, 0)),
        (at(3, 10), on(67)), (at(3, 20), off(67)),
    ], [
        (at(0, 10), on(60)),
        (at(1, 50), on(64)),
        (at(2, 100), off(60, 0)), (at(2, 100), off(64, 0)),
        (at(3, 10), on(67)), (at(3, 20), off(67, 0)),
    ]),
    ("a pedal-up later in the period than a Note On", [
        (at(0, 10), on(60)), (at(0, 20), cc(64, 127)),
        (at(1, 10), off(60)),
        (at(2, 40), on(62)), (at(2, 200), cc(64, 0)),
        (at(3, 10), off(62)),
    ], [
        (at(0, 10), on(60)),
        (at(2, 40), on(62)), (at(2, 200), off(60, 0)),
        (at(3, 10), off(62, 0)),
    ]),
    ("notes on several channels at the first and last frames of a period", [
        (at(0, 0), on(48, channel=3)), (at(0, 255), on(50, channel=9)),
        (at(1, 0), off(48, channel=3)), (at(1, 255), off(50, channel=9)),
    ], [
        (at(0, 0), on(48, channel=3)), (at(0, 255), on(50, channel=9)),
        (at(1, 0), off(48, 0, channel=3)), (at(1, 255), off(50, 0, channel=9)),
    ]),
]

# The fake plug-in sends back what it gets, as it got it, but for its
# instructions. Each case adds the lines expected on standard error.
OUT_OF_ORDER = r"block \d+: event at offset 0 after one at {} \(out of order\), sent at offset {}$"
OUT_OF_BLOCK = (r"block \d+: event at offset {} outside the block's 256 frames \(out of block\), "
                r"sent at offset {}$")
FAKE_CASES = [
    ("messages of one, two and three bytes pass whole", [
        (at(0, 5), bytes([0xF8])), (at(0, 10), bytes([0xC0, 5])),
        (at(0, 20), bytes([0xD0, 0x40])), (at(0, 30), on(60)), (at(0, 40), bytes([0xE0, 0, 0x50])),
    ], [
        (at(0, 5), bytes([0xF8])), (at(0, 10), bytes([0xC0, 5])),
        (at(0, 20), bytes([0xD0, 0x40])), (at(0, 30), on(60)), (at(0, 40), bytes([0xE0, 0, 0x50])),
    ], []),
    ("an event out of order goes out at the frame of the one before it", [
        (at(0, 100), fake_instruction(4)),
    ], [
        (at(0, 100), fake_instruction(4)), (at(0, 100), fake_instruction(4)),
    ], [OUT_OF_ORDER.format(100, 100)]),
    ("an event out of order in a second list is moved as well", [
        (at(1, 60), fake_instruction(5)), (at(1, 70), on(61)),
    ], [
        (at(1, 60), fake_instruction(5)), (at(1, 70), on(61)), (at(1, 70), fake_instruction(5)),
    ], [OUT_OF_ORDER.format(70, 70)]),
    ("an event past the end goes out at the period's last frame", [
        (at(1, 50), fake_instruction(2)),
    ], [
        (at(1, 255), fake_instruction(2)),
    ], [OUT_OF_BLOCK.format(256, 255)]),
    ("an event before the start goes out at the frame of the one before it", [
        (at(0, 10), on(62)), (at(0, 40), fake_instruction(3)), (at(0, 50), off(62)),
    ], [
        (at(0, 10), on(62)), (at(0, 10), fake_instruction(3)), (at(0, 50), off(62)),
    ], [OUT_OF_BLOCK.format(-1, 10)]),
    ("a system exclusive message is reported, not passed", [
        (at(0, 10), bytes([0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7])), (at(0, 20), on(63)),
    ], [
        (at(0, 20), on(63)),
    ], [r"block \d+: a 6-byte message came in, longer than the 3 bytes of a VST 2 MIDI event; "
        r"not passed to the plug-in$"]),
]

TAIL_PERIODS = 2


def host_problems(child):
    """The host's own lines on standard error, but for xruns, which a loaded
    machine may cause at any time."""
    return [line for line in child.err()
            if line.startswith("morvane-host: ") and ": xrun" not in line and " xruns: " not in line]


class LiveMidi(unittest.TestCase):
    host = morvane = fake = None

    def run_plugin(self, plugin, tag, cases, probe, echo, env=None):
        with Deadline(120), JackServer(tag) as server:
            rig = KeysAndSynth(server, tag)
            name = f"morvane-{tag}"
            live = start_live(self.host, plugin, server, "--no-editor", "--name", name,
                              "--connect-in", rig.out_port, "--connect-out", rig.in_port, env=env)
            try:
                live.wait_for(rf"^live: .* as JACK client '{name}', 48000 Hz, 256 frames a period$")
                live.wait_for(rf"^connected: {re.escape(rig.out_port)} -> {name}:midi_in$")
                live.wait_for(rf"^connected: {name}:midi_out -> {re.escape(rig.in_port)}$")
                rig.wait_until_live(probe, echo)
                expected_problems = []
                for title, events, expected, problems in cases:
                    with self.subTest(title):
                        skipped = len(rig.skipped)
                        got = rig.play(events, events[-1][0] // PERIOD + 1 + TAIL_PERIODS)
                        if got != expected:
                            self.fail(f"{title}\n  played:\n{describe(events)}\n"
                                      f"  received:\n{describe(got)}\n"
                                      f"  expected:\n{describe(expected)}\n"
                                      f"  JACK periods skipped at {rig.skipped[skipped:]}")
                    expected_problems += problems
                live.proc.send_signal(signal.SIGTERM)
                self.assertEqual(live.finish(), 0, live.log())
                self.assertIn("stopping: SIGTERM", live.out())
                # Every problem is reported once it has ended: the exact list.
                reported = host_problems(live)
                self.assertEqual(len(reported), len(expected_problems), live.log())
                for line, pattern in zip(reported, expected_problems):
                    self.assertRegex(line, "^morvane-host: " + pattern)
                self.assertEqual(rig.keys.get_ports(f"{name}:"), [], "the client left JACK")
            finally:
                live.stop()
                rig.close()

    def run_morvane(self, tag, env=None):
        probe = [(10, on(0, 1, channel=15)), (20, off(0, channel=15))]
        self.run_plugin(self.morvane, tag, [(t, e, x, []) for t, e, x in MORVANE_CASES],
                        probe, [(10, probe[0][1]), (20, off(0, 0, channel=15))], env)

    def test_morvane(self):
        self.run_morvane("morvane")

    @unittest.skipUnless(os.environ.get("MORVANE_ALLOC_WATCH"),
                         "needs alloc_watch.so, which is not built with sanitizers")
    def test_morvane_allocates_nothing_in_the_process_callback(self):
        folder = temporary_folder()
        report = os.path.join(folder, "allocations")
        try:
            self.run_morvane("alloc", {"LD_PRELOAD": os.environ["MORVANE_ALLOC_WATCH"],
                                       "MORVANE_ALLOC_WATCH_OUT": report})
            with open(report) as file:
                periods, allocations = re.fullmatch(r"periods (\d+) allocations (\d+)\n",
                                                    file.read()).groups()
            self.assertGreater(int(periods), 0, "the watch saw the process callback")
            self.assertEqual(int(allocations), 0, f"allocations in {periods} periods")
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_events_out_of_order(self):
        probe = [(10, on(0, 1, channel=15)), (20, off(0, channel=15))]
        self.run_plugin(self.fake, "fake", FAKE_CASES, probe, probe)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        raise SystemExit(f"usage: {sys.argv[0]} MORVANE-HOST Morvane.so FAKE-PLUGIN.so")
    LiveMidi.host, LiveMidi.morvane, LiveMidi.fake = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()

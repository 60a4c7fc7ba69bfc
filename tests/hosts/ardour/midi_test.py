# SPDX-License-Identifier: MIT
# Morvane in Ardour over JACK: timed MIDI played into a MIDI track that
# carries the plug-in, with the track monitoring its input, and what the
# track sends on compared byte for byte and frame for frame.
#
# Usage: /usr/bin/python3 midi_test.py PATH/TO/Morvane.so
import os
import sys
import time
import unittest

from harness import PERIOD, Deadline, LuaSession, Sandbox, plugin_from_argv
from jack_probe import MidiProbe, describe

CC_NUMBER, MIDI_THRU, PRESETS = 0, 6, 7


def at(period, offset):
    return period * PERIOD + offset


def on(note, velocity=100, channel=0):
    return bytes([0x90 | channel, note, velocity])


def off(note, channel=0):
    return bytes([0x80 | channel, note, 64])


def sent_off(note, channel=0):
    # Morvane's Note Offs carry velocity 0.
    return bytes([0x80 | channel, note, 0])


def cc(number, value, channel=0):
    return bytes([0xB0 | channel, number, value])


def program_change(number):
    return bytes([0xC0, number])


# The messages that only pass with MIDI thru on. The pedal (CC 64) is never
# passed on, thru or not. All are three bytes long: Ardour 7.3 takes every
# event a VST plug-in sends on as three bytes, and drops the two-byte ones
# (Program Change, Channel Pressure) as malformed, whatever the plug-in does.
OTHERS = [
    (at(0, 10), bytes([0xE0, 0x00, 0x50])),  # pitch bend
    (at(0, 20), cc(1, 64)),
    (at(0, 30), bytes([0xA0, 62, 40])),      # polyphonic key pressure
    (at(0, 40), cc(7, 100, channel=1)),
    (at(0, 50), on(62, channel=1)),
    (at(0, 60), off(62, channel=1)),
    (at(0, 70), cc(64, 127)),
    (at(0, 80), cc(64, 0)),
]

# Each case: the Lua commands run before it, the events played, and the
# events expected back, both in frames from the first period played.
CASES = [
    ("the pedal holds Note Offs and releases them where it comes up", [], [
        (at(0, 10), on(60)), (at(0, 20), cc(64, 64)),
        (at(1, 30), off(60)), (at(1, 50), on(64)),
        (at(2, 5), off(64)), (at(2, 100), cc(64, 63)),
        (at(3, 10), on(67)), (at(3, 20), off(67)),
    ], [
        (at(0, 10), on(60)),
        (at(1, 50), on(64)),
        (at(2, 100), sent_off(60)), (at(2, 100), sent_off(64)),
        (at(3, 10), on(67)), (at(3, 20), sent_off(67)),
    ]),
    # Held Note Offs released by a pedal-up that comes after another event of
    # the same period must go out in time order, or JACK refuses them and the
    # synthesizer keeps the notes sounding.
    ("a pedal-up later in the period than a Note On", [], [
        (at(0, 10), on(60)), (at(0, 20), cc(64, 127)),
        (at(1, 10), off(60)),
        (at(2, 40), on(62)), (at(2, 200), cc(64, 0)),
        (at(3, 10), off(62)),
    ], [
        (at(0, 10), on(60)),
        (at(2, 40), on(62)), (at(2, 200), sent_off(60)),
        (at(3, 10), sent_off(62)),
    ]),
    ("thru off: only notes pass", [("set", MIDI_THRU, 0)], OTHERS, [
        (at(0, 50), on(62, channel=1)), (at(0, 60), sent_off(62, channel=1)),
    ]),
    ("thru on: everything but the pedal passes, at its offset", [("set", MIDI_THRU, 1)], OTHERS, [
        (at(0, 10), bytes([0xE0, 0x00, 0x50])), (at(0, 20), cc(1, 64)),
        (at(0, 30), bytes([0xA0, 62, 40])), (at(0, 40), cc(7, 100, channel=1)),
        (at(0, 50), on(62, channel=1)), (at(0, 60), sent_off(62, channel=1)),
    ]),
    # Program 6 (Program Change 5) is given CC 65 as its pedal; program 1
    # keeps CC 64. After the switch CC 65 holds and releases the note, and
    # CC 64 is an ordinary controller that thru passes on. (That the Program
    # Change is not passed on cannot show here: Ardour would drop it anyway.)
    ("presets on: Program Change selects the program", [
        ("program", "006 - empty preset"), ("set", CC_NUMBER, 65 / 127),
        ("program", "001 - empty preset"), ("set", PRESETS, 1),
    ], [
        (at(0, 10), program_change(5)), (at(0, 20), cc(65, 127)), (at(0, 30), on(67)),
        (at(1, 40), off(67)), (at(1, 50), cc(64, 127)),
        (at(2, 60), cc(65, 0)),
    ], [
        (at(0, 30), on(67)),
        (at(1, 50), cc(64, 127)),
        (at(2, 60), sent_off(67)),
    ]),
]

TAIL_PERIODS = 3
SETUP_ATTEMPTS = 5


def open_session(plugin):
    """The sandbox, the session on JACK and the probe connected to the track.
    Only the one known fault of JACK itself at setup (see
    Sandbox.jack_requests_garbled) is met with a fresh start; anything else
    fails the test."""
    for attempt in range(1, SETUP_ATTEMPTS + 1):
        box = Sandbox(plugin, jack_server=f"morvane-midi-{os.getpid()}-{attempt}")
        probe = failure = None
        try:
            lua = LuaSession(box)
            track_in, track_out = lua("new", box.sessions / "midi", "midi", "jack").split("\t")
            probe = MidiProbe(box.jack_server, "ardour:" + track_in, "ardour:" + track_out)
            wait_until_live(probe)
        except Exception as error:
            failure = error
        garbled = box.jack_requests_garbled()
        if failure is None and not garbled:
            return box, lua, probe
        if probe:
            probe.close()
        box.close()
        if not garbled:
            raise failure
        print(f"setup attempt {attempt}: JACK garbled Ardour's requests "
              f"({failure or 'jackd dropped Ardour'})\n{box.jackd.log(20)}", file=sys.stderr)
    raise AssertionError(f"JACK garbled Ardour's requests in all {SETUP_ATTEMPTS} setups")


def wait_until_live(probe, seconds=15):
    """Plays a note through the loop until it comes back whole: right after
    the probe connects, Ardour can still be busy with the new connections
    and lose a period's input (seen on a loaded machine)."""
    note = [(10, bytes([0x9F, 0, 1])), (20, bytes([0x8F, 0, 64]))]
    back = [(10 + PERIOD, note[0][1]), (20 + PERIOD, sent_off(0, channel=15))]
    deadline = time.monotonic() + seconds
    while True:
        take = probe.play(note, 4)
        if take.received == back:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"the MIDI loop through Ardour never came alive; last try:\n"
                                 f"{take.describe()}")


class MidiThroughArdour(unittest.TestCase):
    plugin = None

    def test_cases(self):
        with Deadline(150):
            box, lua, probe = open_session(self.plugin)
            with box:
                try:
                    self.run_cases(box, lua, probe)
                finally:
                    probe.close()
                lua("close")
                lua.quit()

    def run_cases(self, box, lua, probe):
        for name, commands, events, expected in CASES:
            with self.subTest(name):
                for command in commands:
                    lua(*command)
                take = probe.play(events, events[-1][0] // PERIOD + 1 + TAIL_PERIODS)
                # JACK breaks the loop through Ardour with one period of delay
                # on one side: everything comes back exactly one period later.
                wanted = [(frame + PERIOD, data) for frame, data in expected]
                if take.received != wanted or take.skipped:
                    self.fail(f"{name}\n{take.describe()}\n  expected:\n{describe(wanted, PERIOD)}")
        self.assertFalse(box.jack_requests_garbled(), box.jackd.log())

        # The switch reached the plug-in's own state: Ardour reads the new
        # program's controller, and saves the session with that program.
        self.assertAlmostEqual(float(lua("get", CC_NUMBER)), 65 / 127, places=6)
        lua("save")
        session_file = (box.sessions / "midi" / "midi.ardour").read_text()
        self.assertIn('<chunk program="5">', session_file)


if __name__ == "__main__":
    MidiThroughArdour.plugin = plugin_from_argv()
    unittest.main()

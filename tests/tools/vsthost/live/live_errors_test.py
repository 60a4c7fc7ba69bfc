# SPDX-License-Identifier: MIT
# morvane-host live when it cannot run: a command line it cannot use,
# no JACK server (which it must not start), connections it cannot make and
# --state for a plug-in that keeps no chunk. Each ends with one line on standard error
# and a non-zero status, and a client that got as far as JACK leaves it.
#
# Usage: /usr/bin/python3 live_errors_test.py MORVANE-HOST FAKE-PLUGIN.so
import os
import subprocess
import sys
import unittest

from live_harness import Deadline, JackServer, KeysAndSynth, tool_env


class LiveErrors(unittest.TestCase):
    host = fake = None

    def run_live(self, env, *options):
        return subprocess.run([self.host, "live", self.fake, "--no-editor", *options], env=env,
                              text=True, capture_output=True, timeout=60)

    def test_usage(self):
        cases = [
            ("no plug-in", [], "expected one plug-in path"),
            ("two plug-ins", ["other.so"], "expected one plug-in path"),
            ("an unknown option", ["--bogus"], "unknown option '--bogus'"),
            ("a name with a colon", ["--name", "a:b"], "--name takes a JACK client name of 1 to "),
            ("an empty name", ["--name="], "--name takes a JACK client name of 1 to "),
            ("a connection without its port", ["--connect-in"], "--connect-in needs a value"),
        ]
        for title, options, message in cases:
            with self.subTest(title):
                argv = [self.host, "live", *([] if title == "no plug-in" else [self.fake]), *options]
                result = subprocess.run(argv, env=tool_env("unused"), text=True,
                                        capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 2, result)
                self.assertTrue(result.stderr.startswith(f"morvane-host live: {message}"),
                                result.stderr)

    def test_without_a_server(self):
        import jack

        server = f"morvane-live-none-{os.getpid()}"
        result = self.run_live(tool_env(server))
        self.assertEqual(result.returncode, 1, result)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr.splitlines(), [
            f"morvane-host: no JACK server named '{server}' is running (start one with jackd, or "
            "use PipeWire's JACK); nothing was started"])
        # JackNoStartServer: no server of that name came up on the way.
        jack.set_error_function(lambda message: None)
        try:
            with self.assertRaises(jack.JackError):
                jack.Client("morvane-check", no_start_server=True, servername=server)
        finally:
            jack.set_error_function(None)

    def test_what_cannot_be_done_with_a_server(self):
        with Deadline(90), JackServer("errors") as server:
            rig = KeysAndSynth(server, "errors")
            try:
                cases = [
                    ("a port that does not exist", ["--connect-in", "nobody:out"],
                     "--connect-in: no JACK port named 'nobody:out'"),
                    ("an input port to take MIDI from", ["--connect-in", rig.in_port],
                     f"--connect-in: '{rig.in_port}' takes MIDI in; name one that sends it"),
                    ("an output port to send MIDI to", ["--connect-out", rig.out_port],
                     f"--connect-out: '{rig.out_port}' sends MIDI; name one that takes it"),
                    ("an audio port", ["--connect-in", "system:capture_1"],
                     "--connect-in: 'system:capture_1' is not a MIDI port"),
                    ("--state with a plug-in that keeps no chunk", ["--state", "unused.bank"],
                     f"{self.fake} keeps no chunk, so --state has nothing to save"),
                ]
                for title, options, message in cases:
                    with self.subTest(title):
                        result = self.run_live(server.env, "--name", "morvane-errors", *options)
                        self.assertEqual(result.returncode, 1, result)
                        self.assertEqual(result.stderr.splitlines(), [f"morvane-host: {message}"])
                        self.assertEqual(rig.keys.get_ports("morvane-errors:"), [])
                self.assertFalse(os.path.exists("unused.bank"))
            finally:
                rig.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(f"usage: {sys.argv[0]} MORVANE-HOST FAKE-PLUGIN.so")
    LiveErrors.host, LiveErrors.fake = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()

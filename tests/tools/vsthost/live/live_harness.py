# SPDX-License-Identifier: MIT
# What the live command's tests run against: a private JACK server on the
# dummy driver, two JACK clients of the test's own that stand for a keyboard
# ("keys", which plays) and a synthesizer ("synth", which records), and
# morvane-host live run as a child whose lines are collected as they come.
# Every process started here dies with the test: by normal cleanup, by the
# test's own deadline, or with the test's process.
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

# The pieces shared with the Ardour tests live in tests/support.
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "support"))
import jack_support  # noqa: E402
from jack_support import (JACKD, PERIOD, RATE, Deadline, HarnessError,  # noqa: E402,F401
                          TimedMidiOut, die_with_parent, jackd_argv, remove_jack_leftovers,
                          wait_for_jackd)

MISSING_HINT = "scripts/install-deps installs it (packages jackd2, python3-jack-client)"


def tool_env(server):
    """The environment for a JACK client of `server` that never starts one."""
    env = dict(os.environ, JACK_DEFAULT_SERVER=server, JACK_NO_START_SERVER="1",
               JACK_NO_AUDIO_RESERVATION="1")
    # The plug-in's toolkit connects to X when it is loaded; without --no-editor's
    # window there is nothing to show, and the shared X server is left alone.
    env.pop("DISPLAY", None)
    return env


class Child:
    """A program in its own process group, its standard output and error
    collected line by line, each line kept with the stream it came on."""

    def __init__(self, argv, env, death_signal=signal.SIGKILL):
        self.argv = argv
        self.lines = []  # ("out" or "err", text)
        self.arrived = threading.Condition()
        self.proc = subprocess.Popen(argv, env=env, text=True, bufsize=1,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, start_new_session=True,
                                     preexec_fn=die_with_parent(death_signal))
        self.readers = [threading.Thread(target=self._read, args=(pipe, name), daemon=True)
                        for pipe, name in ((self.proc.stdout, "out"), (self.proc.stderr, "err"))]
        for reader in self.readers:
            reader.start()

    def _read(self, pipe, name):
        for line in pipe:
            with self.arrived:
                self.lines.append((name, line.rstrip("\n")))
                self.arrived.notify_all()

    def out(self):
        return [text for stream, text in self.lines if stream == "out"]

    def err(self):
        return [text for stream, text in self.lines if stream == "err"]

    def log(self):
        return "\n".join(f"  {stream}: {text}" for stream, text in self.lines) or "  (nothing)"

    def wait_for(self, pattern, timeout=20, stream="out"):
        """The first line on `stream` that matches `pattern` (a regular
        expression), waiting for it to come."""
        deadline = time.monotonic() + timeout
        with self.arrived:
            while True:
                for where, text in self.lines:
                    if where == stream and re.search(pattern, text):
                        return text
                if self.proc.poll() is not None and not any(r.is_alive() for r in self.readers):
                    raise HarnessError(f"{self.argv[0]} ended (status {self.proc.returncode}) "
                                       f"before printing /{pattern}/:\n{self.log()}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise HarnessError(f"no line /{pattern}/ within {timeout} s:\n{self.log()}")
                self.arrived.wait(min(left, 0.2))

    def finish(self, timeout=20):
        """Waits for the program to end; its exit status."""
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.argv[0]} did not end within {timeout} s:\n{self.log()}")
        for reader in self.readers:
            reader.join(timeout=5)
        return status

    def stop(self, grace=5.0):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
        for pipe in (self.proc.stdout, self.proc.stderr):
            pipe.close()


def require_tools():
    if not shutil.which(JACKD):
        raise HarnessError(f"{JACKD} not found: {MISSING_HINT}")
    if importlib.util.find_spec("jack") is None:
        raise HarnessError(f"{sys.executable} cannot import jack: {MISSING_HINT}")


class JackServer:
    """A JACK server of the test's own, in synchronous mode: it waits for
    every client's cycle (up to the timeout) rather than running on without
    a late one, so that a loaded machine delays the MIDI instead of dropping
    it."""

    def __init__(self, tag):
        require_tools()
        self.name = f"morvane-live-{tag}-{os.getpid()}"
        self.env = tool_env(self.name)
        self.jackd = Child(jackd_argv(self.name), self.env, death_signal=signal.SIGTERM)
        try:
            wait_for_jackd(self.jackd, self.name)
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.jackd.proc.poll() is None:
            self.jackd.proc.send_signal(signal.SIGTERM)
            try:
                self.jackd.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        self.jackd.stop()
        remove_jack_leftovers(self.name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def start_live(host, plugin, server, *options, display=None, env=None):
    """morvane-host live on `server`; on the X display `display` if given,
    with `env` added to its environment."""
    argv = [host, "live", str(plugin), *options]
    full = dict(server.env, **(env or {}))
    if display:
        full["DISPLAY"] = display
    return Child(argv, full)


class KeysAndSynth:
    """Two clients in one: "keys" plays timed MIDI from its output port,
    "synth" records what reaches its input port, each event with the JACK
    frame it came at. With the live client between them the graph has no
    loop, so all three run in the same period and nothing is delayed."""

    def __init__(self, server, tag):
        import jack

        self.keys = jack.Client(f"keys-{tag}", no_start_server=True, servername=server.name)
        self.synth = jack.Client(f"synth-{tag}", no_start_server=True, servername=server.name)
        self.out = self.keys.midi_outports.register("out")
        self.into = self.synth.midi_inports.register("in")
        self.received = []
        self.synth_reached = 0  # the frame after the last period recorded
        self.skipped = []  # frames where a period began after one was skipped
        self.player = TimedMidiOut(self.out, "keys")
        self.keys.set_process_callback(self._play)
        self.synth.set_process_callback(self._record)
        self.keys.activate()
        self.synth.activate()

    @property
    def out_port(self):
        return self.out.name

    @property
    def in_port(self):
        return self.into.name

    def _play(self, frames):
        self.player.period(self.keys.last_frame_time, frames)

    def _record(self, frames):
        now = self.synth.last_frame_time
        if self.synth_reached and now != self.synth_reached:
            self.skipped.append(now)
        for offset, data in self.into.incoming_midi_events():
            self.received.append((now + offset, bytes(data)))
        self.synth_reached = now + frames

    def play(self, events, periods):
        """Plays `events` ((frame, bytes), frames from the start of the first
        period played) and records for `periods` periods in all; returns what
        the synth received, in frames from the same start."""
        events = sorted(events, key=lambda e: e[0])
        assert not events or events[-1][0] < periods * PERIOD, "events beyond the periods played"
        seen = len(self.received)
        job = self.player.play(events, periods * PERIOD, RATE)
        # The synth runs after the keys, in the same period: the job's last
        # period may not have reached it yet.
        end = job.start + job.length
        deadline = time.monotonic() + 10
        while self.synth_reached < end:
            if time.monotonic() > deadline:
                raise HarnessError("the synth client's process callback stopped running")
            time.sleep(0.005)
        return [(frame - job.start, data) for frame, data in self.received[seen:]]

    def wait_until_live(self, probe, expected, seconds=15):
        """Plays `probe` until exactly `expected` comes back: a connection
        made a moment ago may still miss a period."""
        deadline = time.monotonic() + seconds
        while True:
            got = self.play(probe, 4)
            if got == expected:
                return
            if time.monotonic() > deadline:
                raise HarnessError(f"the MIDI path never came alive; last try: {got}")

    def close(self):
        import jack

        for client in (self.keys, self.synth):
            try:
                client.deactivate()
                client.close()
            except jack.JackError:
                pass  # a server that is gone already


def describe(events):
    """One line per event: frame, period:offset and the bytes."""
    return jack_support.describe(events, PERIOD)


def temporary_folder():
    return tempfile.mkdtemp(prefix="morvane-live-")

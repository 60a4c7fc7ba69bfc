# SPDX-License-Identifier: MIT
# What the Ardour tests and the live command's tests both need around a JACK
# server of their own: the test's deadline, children that die with the test,
# starting jackd on the dummy driver and clearing up after it, and timed MIDI
# played from a JACK process callback. `jack` (python3-jack-client) is
# imported only where it is used, so that a missing one is reported by the
# harness that checks for it rather than by an import error.
import ctypes
import glob
import os
import signal
import threading
import time

JACKD = "jackd"
RATE = 48000
PERIOD = 256


class HarnessError(AssertionError):
    pass


_libc = ctypes.CDLL("libc.so.6", use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_parent(death_signal=signal.SIGKILL):
    """For preexec_fn, run in the child between fork and exec: if the test
    process is killed (a CTest timeout, say), the kernel sends this child
    `death_signal`."""
    def arm():
        _libc.prctl(_PR_SET_PDEATHSIG, int(death_signal))
    return arm


class Deadline:
    """Raises in the main thread once `seconds` have passed, so that a stuck
    step ends the test with its cleanup and diagnostics, well inside CTest's
    own timeout."""

    def __init__(self, seconds):
        self.seconds = seconds

    def _expired(self, signum, frame):
        raise HarnessError(f"the test ran past its own deadline of {self.seconds} s")

    def __enter__(self):
        self.previous = signal.signal(signal.SIGALRM, self._expired)
        signal.alarm(self.seconds)
        return self

    def __exit__(self, *exc):
        signal.alarm(0)
        signal.signal(signal.SIGALRM, self.previous)
        return False


def jackd_argv(server):
    """jackd for a server named `server` on the dummy driver, in synchronous
    mode: the server waits for every client's cycle (up to the timeout)
    instead of running on without a late one, so that a loaded machine delays
    the MIDI rather than dropping it. Start it with SIGTERM as its death
    signal, so that it clears /dev/shm."""
    return [JACKD, "-n", server, "--no-realtime", "--sync", "-t", "3000",
            "-d", "dummy", "-r", str(RATE), "-p", str(PERIOD)]


def wait_for_jackd(jackd, server, seconds=20):
    """Returns once a client can connect to `server`; `jackd` is its child
    (with .proc and .log())."""
    import jack

    deadline = time.monotonic() + seconds
    jack.set_error_function(lambda message: None)  # "cannot connect" while it starts
    try:
        while True:
            if jackd.proc.poll() is not None:
                raise HarnessError(f"jackd ended at start:\n{jackd.log()}")
            try:
                jack.Client("morvane-wait", no_start_server=True, servername=server).close()
                return
            except jack.JackError:
                if time.monotonic() > deadline:
                    raise HarnessError(f"jackd did not come up:\n{jackd.log()}")
                time.sleep(0.1)
    finally:
        jack.set_error_function(None)


def remove_jack_leftovers(server):
    """What a server that had to be killed leaves behind in /dev/shm."""
    for leftover in (glob.glob(f"/dev/shm/jack_{server}_*") +
                     glob.glob(f"/dev/shm/jack_sem.*_{server}_*")):
        try:
            os.unlink(leftover)
        except OSError:
            pass


class MidiJob:
    """Timed MIDI for a process callback to play: `events` ((frame, bytes),
    sorted, frames from the start of the first period played) over `length`
    frames; `start` is the JACK frame of that first period, once it began."""

    def __init__(self, events, length):
        self.events = events
        self.length = length
        self.start = None
        self.next = 0
        self.done = threading.Event()

    def play_period(self, port, now, frames):
        """Writes to `port` the events due in the period of `frames` frames
        that begins at JACK frame `now`; True once the job's length is played."""
        if self.start is None:
            self.start = now
        while self.next < len(self.events):
            frame, data = self.events[self.next]
            at = self.start + frame
            if at >= now + frames:
                break
            port.write_midi_event(at - now, data)
            self.next += 1
        return now + frames >= self.start + self.length


class TimedMidiOut:
    """A MIDI output port that a client's process callback plays jobs from,
    one at a time, handed over by play() in the test's thread."""

    def __init__(self, port, client_name):
        self.port = port
        self.client_name = client_name
        self.job = None

    def period(self, now, frames):
        """For the process callback: the port's buffer for the period that
        begins at JACK frame `now`, with what the current job has due in it."""
        self.port.clear_buffer()
        job = self.job
        if job is None:
            return
        if job.play_period(self.port, now, frames):
            # Dropped before `done` is set, so that it cannot drop a job
            # play() hands over next.
            self.job = None
            job.done.set()

    def play(self, events, length, rate):
        """Plays `events` (as MidiJob takes them) over `length` frames at
        `rate` Hz; returns the played job once the callback is through it."""
        job = MidiJob(events, length)
        self.job = job
        if not job.done.wait(timeout=10 + length / rate):
            raise HarnessError(f"the {self.client_name} client's process callback stopped running")
        return job


def describe(events, period=PERIOD):
    """One line per event: frame, period:offset and the bytes."""
    return "\n".join(f"    {frame:6d}  {frame // period}:{frame % period:<3d}  {data.hex(' ')}"
                     for frame, data in events) or "    -"

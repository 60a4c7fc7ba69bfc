# SPDX-License-Identifier: MIT
# The MIDI test's own JACK client: plays timed MIDI into the Ardour track's
# input and records what the track's output sends back, every event with the
# JACK frame it was stamped at.
import jack

from harness import TimedMidiOut, describe


class Take:
    """What one play() sent and received, in frames from its first period."""

    def __init__(self, sent, received, skipped, period):
        self.sent = sent
        self.received = received
        self.skipped = skipped
        self.period = period

    def describe(self):
        text = (f"  sent:\n{describe(self.sent, self.period)}\n"
                f"  received:\n{describe(self.received, self.period)}")
        if self.skipped:
            text += f"\n  JACK cycles skipped at frames {self.skipped}"
        return text


class MidiProbe:
    def __init__(self, server, track_input, track_output):
        self.client = jack.Client("morvane-probe", no_start_server=True, servername=server)
        self.output = self.client.midi_outports.register("out")
        self.input = self.client.midi_inports.register("in")
        self.period = self.client.blocksize
        self.received = []
        self.skipped = []
        self.last_cycle = None
        self.player = TimedMidiOut(self.output, "JACK")
        self.client.set_process_callback(self._process)
        self.client.activate()
        self.client.connect(self.output, track_input)
        self.client.connect(track_output, self.input)

    def _process(self, frames):
        now = self.client.last_frame_time
        if self.last_cycle is not None and now != self.last_cycle + frames:
            self.skipped.append(now)
        self.last_cycle = now
        for offset, data in self.input.incoming_midi_events():
            self.received.append((now + offset, bytes(data)))
        self.player.period(now, frames)

    def play(self, events, periods):
        """Sends `events` ((frame, bytes), frames counted from the start of
        the first period they are played in) and records for `periods`
        periods in all. Returns the Take, with received frames counted from
        the same start; anything that arrived since the previous play shows
        up with a negative frame."""
        events = sorted(events, key=lambda e: e[0])
        assert events[-1][0] < periods * self.period, "events beyond the recorded periods"
        seen = len(self.received)
        skipped = len(self.skipped)
        job = self.player.play(events, periods * self.period, self.client.samplerate)
        received = [(frame - job.start, data) for frame, data in self.received[seen:]]
        return Take(events, received, self.skipped[skipped:], self.period)

    def close(self):
        try:
            self.client.deactivate()
            self.client.close()
        except jack.JackError:
            pass  # a server that is gone already

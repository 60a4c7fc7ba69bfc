# SPDX-License-Identifier: MIT
# The sandbox the Ardour tests run in: a private temporary home for Ardour's
# configuration and caches, a copy of the plug-in scanned by Ardour's own
# scanner, a JACK server of the test's own, and the Ardour Lua session driven
# through session.lua. Every process started here dies with the test, by
# normal cleanup, by the test's own deadline, or with the test's process.
import importlib.util
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The pieces shared with the live command's tests live in tests/support;
# jack_probe takes its own through this module.
sys.path.insert(0, str(HERE.parents[1] / "support"))
from jack_support import (JACKD, PERIOD, RATE, Deadline, HarnessError,  # noqa: E402,F401
                          TimedMidiOut, describe, die_with_parent, jackd_argv, remove_jack_leftovers,
                          wait_for_jackd)

ARDOUR_LUA = "ardour7-lua"
ARDOUR_LIBS = Path("/usr/lib/ardour7")
SCANNER = ARDOUR_LIBS / "ardour-vst-scanner"
MISSING_HINT = "scripts/install-deps installs it (packages ardour, jackd2, python3-jack-client)"


def require_tools(need_jack):
    tools = [ARDOUR_LUA, str(SCANNER)] + ([JACKD] if need_jack else [])
    for tool in tools:
        if not shutil.which(tool):
            raise HarnessError(f"{tool} not found: {MISSING_HINT}")
    if need_jack and importlib.util.find_spec("jack") is None:
        raise HarnessError(f"{sys.executable} cannot import jack: {MISSING_HINT}")


class Process:
    """A child in its own process group, its output collected line by line."""

    def __init__(self, name, argv, env, cwd, stdin=False, death_signal=signal.SIGKILL):
        self.name = name
        self.lines = []
        self.replies = queue.Queue()
        self.proc = subprocess.Popen(
            argv, env=env, cwd=cwd, text=True, bufsize=1,
            stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            start_new_session=True, preexec_fn=die_with_parent(death_signal))
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            self.lines.append(line)
            if line.startswith("@ "):
                self.replies.put(line[2:])
        self.replies.put(None)

    def log(self, last=60):
        tail = self.lines[-last:]
        return f"--- last {len(tail)} lines of {self.name} ---\n" + "\n".join(tail)

    def stop(self, grace=5.0):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=grace)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait(timeout=grace)
        self.reader.join(timeout=grace)
        for pipe in (self.proc.stdin, self.proc.stdout):
            try:
                if pipe:
                    pipe.close()
            except OSError:
                pass  # unflushed input for a process that is gone


class LuaSession:
    """ardour7-lua running session.lua: one command, one reply."""

    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.process = sandbox.start("ardour7-lua", [ARDOUR_LUA, str(HERE / "session.lua")],
                                     stdin=True)
        self._reply("start", timeout=30)

    def _reply(self, what, timeout):
        try:
            reply = self.process.replies.get(timeout=timeout)
        except queue.Empty:
            reply = f"error no answer within {timeout} s"
        if reply is None:
            reply = f"error ardour7-lua ended (exit status {self.process.proc.wait()})"
        if not reply.startswith("ok"):
            raise HarnessError(f"Ardour: {what}: {reply}\n{self.process.log()}")
        return reply[3:]

    def __call__(self, *words, timeout=30):
        line = "\t".join(str(w) for w in words)
        try:
            self.process.proc.stdin.write(line + "\n")
            self.process.proc.stdin.flush()
        except BrokenPipeError:
            pass  # the reply reports how it ended
        return self._reply(line, timeout)

    def quit(self, timeout=30):
        """Ends the interpreter normally; it must not crash on the way out."""
        try:
            self.process.proc.stdin.write("quit\n")
            self.process.proc.stdin.close()
        except BrokenPipeError:
            pass  # its exit status tells
        try:
            status = self.process.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"ardour7-lua did not end\n{self.process.log()}")
        if status != 0:
            raise HarnessError(f"ardour7-lua ended with status {status}\n{self.process.log()}")


class Sandbox:
    """Temporary home, scanned plug-in, optional JACK server; all undone on exit."""

    def __init__(self, plugin, jack_server=None):
        require_tools(jack_server is not None)
        self.processes = []
        self.jack_server = jack_server
        self.root = Path(tempfile.mkdtemp(prefix="morvane-ardour-"))
        try:
            home = self.root / "home"
            home.mkdir()
            # A plain folder name: Ardour does not find plug-ins in a folder
            # whose name contains a dot.
            self.plugin_dir = self.root / "plugins"
            self.plugin_dir.mkdir()
            self.sessions = self.root / "sessions"
            self.sessions.mkdir()
            shutil.copy2(plugin, self.plugin_dir / "Morvane.so")
            # No DISPLAY: neither Ardour nor the plug-in's toolkit, which
            # connects at load, needs the X server other tests share.
            self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
            self.env.update({
                "HOME": str(home),
                "XDG_CONFIG_HOME": str(home / ".config"),
                "XDG_CACHE_HOME": str(home / ".cache"),
                "XDG_DATA_HOME": str(home / ".local" / "share"),
                "XDG_RUNTIME_DIR": str(self.root / "run"),
                "LXVST_PATH": str(self.plugin_dir),
                "JACK_NO_AUDIO_RESERVATION": "1",
                "JACK_NO_START_SERVER": "1",
            })
            (self.root / "run").mkdir(mode=0o700)
            if jack_server:
                self.env["JACK_DEFAULT_SERVER"] = jack_server
            self._scan()
            if jack_server:
                self._start_jack()
        except BaseException:
            self.close()
            raise

    def start(self, name, argv, stdin=False, death_signal=signal.SIGKILL):
        process = Process(name, argv, self.env, str(self.root), stdin=stdin,
                          death_signal=death_signal)
        self.processes.append(process)
        return process

    def _scan(self):
        env = dict(self.env, LD_LIBRARY_PATH=str(ARDOUR_LIBS))
        result = subprocess.run([str(SCANNER), "-f", str(self.plugin_dir / "Morvane.so")],
                                env=env, cwd=str(self.root), text=True, capture_output=True,
                                timeout=60, preexec_fn=die_with_parent())
        cache = list((self.root / "home" / ".cache" / "ardour7" / "vst").glob("*.v2i"))
        if result.returncode != 0 or not cache:
            raise HarnessError(f"ardour-vst-scanner failed (status {result.returncode}):\n"
                               f"{result.stdout}{result.stderr}")

    def _start_jack(self):
        # python3-jack-client, which only the MIDI test needs, is imported there.
        self.jackd = self.start("jackd", jackd_argv(self.jack_server),
                                death_signal=signal.SIGTERM)
        wait_for_jackd(self.jackd, self.jack_server)

    def jack_requests_garbled(self):
        """True once jackd has read a request stream it cannot decode. Seen
        with JACK 1.9.21 when two of Ardour's threads (the Lua script's and
        Ardour's auto-connect thread, which sets port metadata) write requests
        at the same moment, mostly on a loaded machine; jackd then drops
        Ardour."""
        return any("CheckSize error" in line or "Unknown request" in line
                   for line in self.jackd.lines)

    def close(self):
        # Ardour first, then the server it is a client of.
        for process in reversed(self.processes):
            process.stop()
        if self.jack_server:
            remove_jack_leftovers(self.jack_server)
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def plugin_from_argv():
    if len(sys.argv) < 2 or not Path(sys.argv[1]).is_file():
        raise SystemExit(f"usage: {sys.argv[0]} PATH/TO/Morvane.so")
    return Path(sys.argv.pop(1)).resolve()

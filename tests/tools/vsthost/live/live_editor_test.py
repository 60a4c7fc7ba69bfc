# SPDX-License-Identifier: MIT
# morvane-host live with Morvane's editor open, on the X server the tests
# run under: closing the window as a window manager does (WM_DELETE_WINDOW)
# ends the run cleanly, with the state written.
#
# Usage: /usr/bin/python3 live_editor_test.py MORVANE-HOST Morvane.so
import ctypes
import os
import shutil
import subprocess
import sys
import unittest

from live_harness import Deadline, JackServer, start_live, temporary_folder

_x11 = ctypes.CDLL("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """Sends WM_DELETE_WINDOW to `window`, as a window manager's close button does."""
    display = _x11.XOpenDisplay(None)
    if not display:
        raise AssertionError("cannot open the X display")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = _x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        _x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(display)
    finally:
        _x11.XCloseDisplay(display)


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X server (scripts/with-xvfb)")
class LiveEditor(unittest.TestCase):
    host = morvane = None

    def test_closing_the_window_ends_the_run(self):
        folder = temporary_folder()
        state = os.path.join(folder, "rig.bank")
        try:
            with Deadline(60), JackServer("editor") as server:
                live = start_live(self.host, self.morvane, server, "--name", "morvane-editor",
                                  "--state", state, display=os.environ["DISPLAY"])
                try:
                    live.wait_for(r"^editor open: \d+ x \d+$")
                    live.wait_for(r"^running: close the window or press Ctrl-C to stop$")
                    found = subprocess.run(["xdotool", "search", "--name",
                                            "^morvane-host: Morvane$"],
                                           text=True, capture_output=True, timeout=20)
                    windows = found.stdout.split()
                    self.assertEqual(len(windows), 1, found)
                    close_window(int(windows[0]))
                    self.assertEqual(live.finish(), 0, live.log())
                finally:
                    live.stop()
                out = live.out()
                self.assertIn("stopping: the window was closed", out)
                self.assertIn(f"state: saved 9728 bytes to {state}", out)
                self.assertEqual(os.path.getsize(state), 9728)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(f"usage: {sys.argv[0]} MORVANE-HOST Morvane.so")
    LiveEditor.host, LiveEditor.morvane = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()

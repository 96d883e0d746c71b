#!/usr/bin/python3
"""Milliseconds from a bare GStreamer playbin's start to its first decoded video frame.

Usage: first_rtsp_frame.py URL. Prints the time on one line (or "fail"). Run with Debian's own
python3 (python3-gi). The time is taken inside the process, without the interpreter's start.
"""
import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402


def main():
    Gst.init(None)
    playbin = Gst.ElementFactory.make("playbin", None)
    sink = Gst.ElementFactory.make("fakesink", None)
    sink.set_property("signal-handoffs", True)
    playbin.set_property("uri", sys.argv[1])
    playbin.set_property("video-sink", sink)
    playbin.set_property("audio-sink", Gst.ElementFactory.make("fakesink", None))
    loop = GLib.MainLoop()
    result = {}

    def on_frame(*_):
        if "ms" not in result:
            result["ms"] = (time.monotonic() - started) * 1000.0
            GLib.idle_add(loop.quit)

    def on_message(_, message):
        if message.type == Gst.MessageType.ERROR:
            loop.quit()

    sink.connect("handoff", on_frame)
    bus = playbin.get_bus()
    bus.add_signal_watch()
    bus.connect("message", on_message)
    GLib.timeout_add(20000, loop.quit)
    started = time.monotonic()
    playbin.set_state(Gst.State.PLAYING)
    loop.run()
    playbin.set_state(Gst.State.NULL)
    print("%.3f" % result["ms"] if "ms" in result else "fail", flush=True)
    return 0 if "ms" in result else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""usage: hold-monitors.py NAME:WIDTHxHEIGHT+X+Y ...

Divides the X screen of $DISPLAY into the RandR monitors given, the first marked primary and
the last taking over the screen's output, prints "ready" and keeps them until it is ended.

This is the request that `xrandr --setmonitor` sends; the X server drops a client's monitors
when the client disconnects, so xrandr's would be gone again as soon as it exits."""

import ctypes
import re
import signal
import sys

MONITOR = re.compile(r"^(\w+):(\d+)x(\d+)\+(\d+)\+(\d+)$")


class MonitorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int),
                ("automatic", ctypes.c_int), ("noutput", ctypes.c_int),
                ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("mwidth", ctypes.c_int), ("mheight", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


def main():
    monitors = [MONITOR.match(arg) for arg in sys.argv[1:]]
    if not monitors or not all(monitors):
        sys.exit(__doc__)
    x11 = ctypes.CDLL("libX11.so.6")
    randr = ctypes.CDLL("libXrandr.so.2")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    randr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
    randr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    randr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                    ctypes.POINTER(MonitorInfo)]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("hold-monitors: cannot open the display")
    root = x11.XDefaultRootWindow(display)
    resources = randr.XRRGetScreenResourcesCurrent(display, root)
    if not resources or resources.contents.noutput < 1:
        sys.exit("hold-monitors: the X server has no RandR output")
    # The monitor that holds the output replaces the one the server makes for it.
    output = (ctypes.c_ulong * 1)(resources.contents.outputs[0])
    for index, monitor in enumerate(monitors):
        name, width, height, x, y = monitor.groups()
        last = index == len(monitors) - 1
        monitor = MonitorInfo(x11.XInternAtom(display, name.encode(), 0), int(index == 0), 0,
                              1 if last else 0, int(x), int(y), int(width), int(height),
                              int(width) // 4, int(height) // 4, output if last else None)
        randr.XRRSetMonitor(display, root, ctypes.byref(monitor))
    x11.XSync(display, 0)
    print("ready", flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    main()

#!/usr/bin/python3
"""usage: atspi-press.py PID NAME [DESCRIPTION]

Presses the push button NAME (with DESCRIPTION, where names repeat) in the window of the
running program PID, over AT-SPI, as a screen reader would: for driving the window where
no pointer or keyboard can reach it, such as a headless Wayland compositor. The program
and this script share the D-Bus session of the caller."""

import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
check = importlib.import_module("atspi-check")
pyatspi = check.pyatspi


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    pid, name = int(sys.argv[1]), sys.argv[2]
    description = sys.argv[3] if len(sys.argv) == 4 else None
    try:
        application = check.wait_for("the program on the accessibility bus",
                                     lambda: check.find_application(pid), seconds=30)
        application.setCacheMask(pyatspi.cache.NONE)
        window = check.wait_for("the window", lambda: check.Window(application))
        button = check.wait_for(f"the button {name!r}", lambda: [
            a for a in window.all(pyatspi.ROLE_PUSH_BUTTON, name)
            if (description is None or a.description == description)
            and check.has(a, pyatspi.STATE_SHOWING)])
        if len(button) != 1:
            raise check.Failure(f"{len(button)} buttons named {name!r} are showing")
        window.press(button[0])
    except check.Failure as failure:
        sys.exit(f"atspi: {failure}")


if __name__ == "__main__":
    main()

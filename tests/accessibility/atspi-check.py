#!/usr/bin/python3
"""usage: atspi-check.py PROGRAM

Starts PROGRAM and reads and drives its window the way a screen reader does, over AT-SPI:
the names and descriptions of its controls, the sliders' values set through the Value
interface, the results read through their captions' label relations, the tabs, the Help
button, the overlay's tick, the banner and the Close buttons pressed by their actions, and
nothing beneath the help overlay reporting itself as showing while it is up.
Needs an X display and a D-Bus session of its own (see atspi-session.sh); runs a window
manager there, as the focus follows only an active window."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    sys.exit("atspi: pyatspi is missing; tools/setup-debian installs python3-pyatspi")

SLIDERS = {
    "Number in Party": "Set the number of players in the party using the slider",
    "Average Level": "Set the Average Level of the party using the slider",
    "Challenge Rating": "Set the encounter Challenge Rating using the slider",
    "Number of Creatures": "Set the number of cretatures encountered using the slider",
}


class Failure(Exception):
    pass


def wait_for(what, probe, seconds=10):
    """Polls probe() until it returns something true, and returns that."""
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"after {seconds} s still waiting for {what}")
        time.sleep(0.1)


def has(accessible, state):
    return accessible.getState().contains(state)


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def extents(accessible):
    """The box of what has a place on screen; None for what has none, such as the window's
    announcements."""
    try:
        return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None


class Window:
    def __init__(self, application):
        self.application = application
        frames = [child for child in application if child.getRole() == pyatspi.ROLE_FRAME]
        if [frame.name for frame in frames] != ["Brackenfold"]:
            raise Failure(f"expected one frame named Brackenfold, got {[f.name for f in frames]}")
        self.frame = frames[0]

    def all(self, role, name=None):
        return [a for a in walk(self.frame)
                if a.getRole() == role and (name is None or a.name == name)]

    def one(self, role, name, description=None):
        found = [a for a in self.all(role, name)
                 if description is None or a.description == description]
        if len(found) != 1:
            raise Failure(f"expected one {pyatspi.Role(role)} named {name!r}, found {len(found)}")
        return found[0]

    def press(self, accessible):
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure(f"{accessible.name!r} offers no Press action, only {names}")
        action.doAction(names.index("Press"))

    def under_overlay(self):
        """What reports itself as showing beneath the help overlay: anything but the overlay
        and what it holds whose box meets the overlay's, other than what holds the overlay
        whole, such as the window."""
        box = extents(self.one(pyatspi.ROLE_DIALOG, "Help"))

        def beside_overlay(accessible):
            yield accessible
            for child in accessible:
                if child is not None and not (child.getRole() == pyatspi.ROLE_DIALOG
                                              and child.name == "Help"):
                    yield from beside_overlay(child)

        def meets(other):
            return (other.width > 0 and other.height > 0
                    and other.x < box.x + box.width and box.x < other.x + other.width
                    and other.y < box.y + box.height and box.y < other.y + other.height)

        def holds(other):
            return (other.x <= box.x and other.y <= box.y
                    and other.x + other.width >= box.x + box.width
                    and other.y + other.height >= box.y + box.height)

        found = []
        for accessible in beside_overlay(self.frame):
            if not has(accessible, pyatspi.STATE_SHOWING):
                continue
            other = extents(accessible)
            if other and meets(other) and not holds(other):
                found.append(f"{pyatspi.Role(accessible.getRole())} {accessible.name!r}")
        return found

    def result(self, caption):
        """The text a result label shows, found as a screen reader finds it: through the
        label relation of its caption, and back."""
        label = self.one(pyatspi.ROLE_LABEL, caption)
        targets = [relation.getTarget(i) for relation in label.getRelationSet()
                   if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                   for i in range(relation.getNTargets())]
        if len(targets) != 1:
            raise Failure(f"{caption!r} labels {len(targets)} objects, not one")
        value = targets[0]
        back = [relation.getTarget(i).name for relation in value.getRelationSet()
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                for i in range(relation.getNTargets())]
        if back != [caption]:
            raise Failure(f"the value {value.name!r} is labelled by {back}, not {caption!r}")
        return value.name

    def set_slider(self, name, position):
        value = self.one(pyatspi.ROLE_SLIDER, name).queryValue()
        value.currentValue = position
        wait_for(f"{name} at {position}", lambda: value.currentValue == position)

    def expect_results(self, total, each):
        wait_for(f"the results {total} and {each}",
                 lambda: (self.result("Experience Points Total:"),
                          self.result("Experience Points Each:")) == (total, each))


def find_application(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def check(program):
    application = wait_for("the program on the accessibility bus",
                           lambda: find_application(program.pid), seconds=30)
    # Read afresh every time: the checks wait for changes the program makes.
    application.setCacheMask(pyatspi.cache.NONE)
    if application.name.lower() != "brackenfold":
        raise Failure(f"the application is named {application.name!r}")
    window = wait_for("the window", lambda: has(application[0], pyatspi.STATE_SHOWING)
                      and Window(application))

    sliders = {s.name: s.description for s in window.all(pyatspi.ROLE_SLIDER)}
    if sliders != SLIDERS:
        raise Failure(f"the sliders and their descriptions are {sliders}")
    nameless = [pyatspi.Role(a.getRole()) for a in walk(window.frame)
                if has(a, pyatspi.STATE_FOCUSABLE) and not a.name.strip()]
    if nameless:
        raise Failure(f"controls that take the focus without a name: {nameless}")
    for name in ("Portrait of Ossirand", "Wendlecroft logo"):
        window.one(pyatspi.ROLE_IMAGE, name)

    window.press(window.one(pyatspi.ROLE_PAGE_TAB, "Party"))
    party = window.one(pyatspi.ROLE_SLIDER, "Number in Party")
    wait_for("the Party page", lambda: has(party, pyatspi.STATE_SHOWING))
    window.set_slider("Number in Party", 4)
    window.set_slider("Average Level", 9)
    window.press(window.one(pyatspi.ROLE_PAGE_TAB, "Creatures"))
    window.set_slider("Challenge Rating", 12)
    window.set_slider("Number of Creatures", 2)
    window.expect_results("16200", "4050")

    window.set_slider("Challenge Rating", 18)
    window.expect_results("N/A", "N/A")
    help_button = window.one(pyatspi.ROLE_PUSH_BUTTON, "Help")
    wait_for("the Help button", lambda: has(help_button, pyatspi.STATE_SHOWING))
    window.press(help_button)
    tick = window.one(pyatspi.ROLE_PUSH_BUTTON, "Click to close Help Window")
    wait_for("the focus on the overlay's tick", lambda: has(tick, pyatspi.STATE_SHOWING)
             and has(tick, pyatspi.STATE_FOCUSED))
    covered = window.under_overlay()
    if covered:
        raise Failure(f"under the help overlay, these report themselves as showing: {covered}")
    window.press(tick)
    wait_for("the overlay to close", lambda: not has(tick, pyatspi.STATE_SHOWING))
    wait_for("the Creatures page back", lambda: has(window.one(pyatspi.ROLE_SLIDER,
                                                               "Challenge Rating"),
                                                    pyatspi.STATE_SHOWING))
    wait_for("the focus back on the tabs", lambda: any(
        has(tabs, pyatspi.STATE_FOCUSED) for tabs in window.all(pyatspi.ROLE_PAGE_TAB_LIST)))

    window.press(window.one(pyatspi.ROLE_PAGE_TAB, "About"))
    banner = window.one(pyatspi.ROLE_PUSH_BUTTON, "Show the publishing information")
    wait_for("the banner", lambda: has(banner, pyatspi.STATE_SHOWING))
    width = window.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
    window.press(banner)
    panel_close = window.one(pyatspi.ROLE_PUSH_BUTTON, "Close",
                             "Closes the publishing information")
    wait_for("the publishing information", lambda: has(panel_close, pyatspi.STATE_SHOWING))
    wider = window.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
    if wider <= width + 150:
        raise Failure(f"the window is {wider} wide with the publishing information, {width} without")
    window.press(panel_close)
    wait_for("the publishing information to close",
             lambda: not has(panel_close, pyatspi.STATE_SHOWING))

    window.press(window.one(pyatspi.ROLE_PUSH_BUTTON, "Close", "Closes Brackenfold"))
    try:
        status = program.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the program was still running 10 s after its Close button was pressed")
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def window_manager_running():
    check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                           text=True)
    return "window id" in check.stdout


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("openbox", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"atspi: {tool} is missing; tools/setup-debian installs it")
    runtime = tempfile.mkdtemp(prefix="brackenfold-atspi-")
    log = open(os.path.join(runtime, "program.log"), "w+")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    environment.pop("WAYLAND_DISPLAY", None)
    started = []
    try:
        started.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
        wait_for("openbox", window_manager_running, seconds=20)
        program = subprocess.Popen([sys.argv[1]], env=environment, stdout=log,
                                   stderr=subprocess.STDOUT)
        started.append(program)
        check(program)
        print("atspi: named, valued and pressed every control; results 16200 / 4050 and N/A")
    except Failure as failure:
        log.seek(0)
        output = log.read()
        sys.exit(f"atspi: {failure}" + (f"\natspi: the program's output:\n{output}" if output else ""))
    finally:
        for process in reversed(started):
            end(process)
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""usage: orca-check.py PROGRAM

Starts Orca, then PROGRAM, and uses the program from the keyboard as a blind user would, with
xdotool; after every key it waits for what Orca should say and fails if Orca does not say it:
the sliders' values, the award after each move, the results with their captions on Tab, the
help overlay with both reasons, and the publishing information as it opens.

Orca's speech is read from its debug output, the lines "SPEECH OUTPUT: '...'": what it hands
to the synthesiser, whether or not one is there to be heard. Needs an X display and a D-Bus
session of its own (see atspi-session.sh); runs a window manager there, as the keyboard goes
only to an active window."""

import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?(?: ?\{.*\})?$")

# What a user does and what Orca must say to it, in order; other speech may come between.
# A pattern matches one whole utterance.
SCRIPT = [
    ([], [r"Brackenfold frame\.", r"Close push button\."]),
    (["Tab"], [r"About page tab list\."]),
    (["Left"], [r"Creatures page tab\."]),
    (["Left"], [r"Party page tab\."]),
    (["Tab"], [r"Number in Party slider 1\."]),
    # The value first, the award after it, with the focus left on the slider.
    (["Right"], [r"2", r"notification 300 XP total, 150 each\."]),
    (["Right"], [r"3", r"notification 300 XP total, 100 each\."]),
    (["Right"], [r"4", r"notification 300 XP total, 75 each\."]),
    (["Tab"], [r"Average Level slider 1\."]),
    (["Prior"], [r"3", r"notification 300 XP total, 75 each\."]),
    (["Prior"], [r"5", r"notification 300 XP total, 75 each\."]),
    (["Prior"], [r"7", r"notification 263 XP total, 65 each\."]),
    (["Prior"], [r"9", r"notification no award in the table\."]),
    (["Tab"], [r"Experience Points Total: N/A.*"]),
    (["Tab"], [r"Experience Points Each: N/A.*"]),
    (["Tab"], [r"Help push button\."]),
    # The overlay read whole as it opens: its title and both reasons, then the tick.
    (["space"], [r"Help dialog A set of options you have selected have resulted in an "
                 r"inappropriate response\..*eight Challenge Ratings lower than the party level"
                 r".*eight or more Challenge Ratings above the party's level\..*",
                 r"Click to close Help Window push button\."]),
    (["space"], [r"Party page tab list\."]),
    (["Right"], [r"Creatures page tab\."]),
    (["Tab"], [r"Challenge Rating slider 1\."]),
    (["Prior"], [r"3", r"notification 338 XP total, 84 each\."]),
    (["Prior"], [r"5", r"notification 675 XP total, 168 each\."]),
    (["Prior"], [r"7", r"notification 1350 XP total, 337 each\."]),
    (["Prior"], [r"9", r"notification 2700 XP total, 675 each\."]),
    (["Prior"], [r"11", r"notification 5400 XP total, 1350 each\."]),
    (["Right"], [r"12", r"notification 8100 XP total, 2025 each\."]),
    (["Tab"], [r"Number of Creatures slider 1\."]),
    (["Right"], [r"2", r"notification 16200 XP total, 4050 each\."]),
    # The results on Tab, each with its caption.
    (["Tab"], [r"Experience Points Total: 16200.*"]),
    (["Tab"], [r"Experience Points Each: 4050.*"]),
    (["Tab"], [r"Close push button\."]),
    (["Tab"], [r"Creatures page tab list\."]),
    (["Right"], [r"About page tab\."]),
    (["Tab"], [r"Show the publishing information push button\."]),
    # The publishing information read as it opens, the banner keeping the focus.
    (["Return"], [r"notification Publishing information: Wendlecroft Program first published "
                  r"Feb 2003 at www\.wendlecroft\.example You can contact the author at "
                  r"ossirand@wendlecroft\.example\."]),
    (["Tab"], [r"Close push button\."]),
    (["Return"], [r"Show the publishing information push button\."]),
]


class Failure(Exception):
    pass


# Generous, for a machine busy with other work: a step takes well under a second when it is not.
PATIENCE = 60


def wait_for(what, probe, seconds=PATIENCE):
    """Polls probe() until it returns something true, and returns that."""
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"after {seconds} s still waiting for {what}")
        time.sleep(0.05)


class Speech:
    """Orca's debug output, read as it is written. Orca writes it to a file it opens itself;
    given a terminal, it writes every line at once instead of in blocks."""

    def __init__(self, log_path):
        self.master, slave = pty.openpty()
        self.terminal = os.ttyname(slave)
        self._slave = slave
        self.utterances = []
        self._lock = threading.Lock()
        self._log = open(log_path, "w")
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode("utf-8", "replace").rstrip("\r")
                self._log.write(line + "\n")
                spoken = SPOKEN.search(line)
                if spoken:
                    with self._lock:
                        self.utterances.append(spoken.group(1))

    def said(self):
        with self._lock:
            return list(self.utterances)

    def close(self):
        os.close(self._slave)
        self._reader.join(5)
        os.close(self.master)
        self._log.close()


def expect(speech, start, patterns, seconds=PATIENCE):
    """Waits until Orca has said an utterance matching each pattern, in order, after the
    first `start` utterances; returns where the last one was said."""

    def progress():
        said = speech.said()
        position = start
        for pattern in patterns:
            while position < len(said) and not re.fullmatch(pattern, said[position]):
                position += 1
            if position == len(said):
                return None
            position += 1
        return position

    try:
        return wait_for(f"Orca to say {patterns}", progress, seconds)
    except Failure as failure:
        heard = speech.said()[start:]
        raise Failure(f"{failure}\n  Orca said instead: {heard}")


def window_manager_running():
    check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                           text=True)
    return "window id" in check.stdout


def program_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
    return found.stdout.split()


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def check(program, speech):
    wait_for("the program's window", lambda: program_window(program.pid))
    position = 0
    for keys, patterns in SCRIPT:
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        position = expect(speech, position, patterns)

    # C alone presses Close, from the banner as from any control that takes no letters.
    subprocess.run(["xdotool", "key", "c"], check=True)
    try:
        status = program.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program was still running {PATIENCE} s after C was pressed")
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("orca", "openbox", "xdotool", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"orca: {tool} is missing; tools/setup-debian installs it")
    home = tempfile.mkdtemp(prefix="brackenfold-orca-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    # A user of their own, with settings kept in memory: nothing read from or left in the
    # account that runs the test.
    environment = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"),
                       GSETTINGS_BACKEND="memory")
    environment.pop("WAYLAND_DISPLAY", None)
    # The program finds out from the accessibility bus that a screen reader runs, as it
    # does on a desktop.
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    log_path = os.path.abspath(os.environ.get("BRACKENFOLD_ORCA_LOG", "orca-debug.log"))
    program_log = open(os.path.join(home, "program.log"), "w+")
    speech = Speech(log_path)
    started = []
    try:
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        started.append(subprocess.Popen(["openbox", "--sm-disable"], env=environment, **quiet))
        wait_for("openbox", window_manager_running)
        started.append(subprocess.Popen(
            ["orca", "--user-prefs", os.path.join(home, "orca"), "--debug-file",
             speech.terminal, "--enable", "speech"], env=environment, **quiet))
        expect(speech, 0, [r"Screen reader on\."], seconds=2 * PATIENCE)
        program = subprocess.Popen([sys.argv[1]], env=dict(environment, QT_QPA_PLATFORM="xcb"),
                                   stdin=subprocess.DEVNULL, stdout=program_log,
                                   stderr=subprocess.STDOUT)
        started.append(program)
        check(program, speech)
        print(f"orca: heard {len(SCRIPT)} steps through, the award after every move, "
              "the results on Tab, the overlay and the publishing information")
    except Failure as failure:
        program_log.seek(0)
        output = program_log.read()
        sys.exit(f"orca: {failure}" + (f"\norca: the program's output:\n{output}" if output
                                       else "") + f"\norca: Orca's debug output: {log_path}")
    finally:
        for process in reversed(started):
            end(process)
        speech.close()
        program_log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""usage: orca-check.py PROGRAM

Starts Orca, then PROGRAM, and uses the program from the keyboard as a blind user would, with
xdotool; after every key it waits for what Orca should say and fails if Orca does not say it:
the sliders' values, the award after each move, the results with their captions on Tab, the
help overlay with both reasons, and the publishing information as it opens.

Orca's speech is read from its debug output, the lines "SPEECH OUTPUT: '...'": what it hands
to the synthesiser, whether or not one is there to be heard; and its braille likewise, the lines
"BRAILLE LINE: '...'" that it writes to a braille display, whether or not one is attached. A
deaf-blind user reads only those: the award after a move, the reason for no award, a focused
result's value and the confirmation of a copy must all be there. Needs an X display and a D-Bus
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
BRAILLED = re.compile(r"BRAILLE LINE:  '(.*)'$")
COPIED = (r"Copied: 4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, "
          r"4050 XP each")
# A notification as Orca speaks it: its role, then its text.
def notice(text):
    return [r"notification\.", text]


TOO_WEAK = r"No award: the creatures are too weak for this level\. Help explains why\."

# What a user does and what Orca must say to it, in order; other speech may come between.
# A pattern matches one whole utterance.
SCRIPT = [
    ([], [r"Brackenfold frame\.", r"Close push button\."]),
    (["Tab"], [r"About page tab list\."]),
    (["Left"], [r"Creatures page tab\."]),
    (["Left"], [r"Party page tab\."]),
    (["Tab"], [r"Number in Party slider 1\."]),
    # The value first, the award after it, with the focus left on the slider; the award in
    # braille too.
    (["Right"], [r"2", *notice(r"300 XP total, 150 each\.")], [r"300 XP total, 150 each"]),
    (["Right"], [r"3", *notice(r"300 XP total, 100 each\.")]),
    (["Right"], [r"4", *notice(r"300 XP total, 75 each\.")]),
    (["Tab"], [r"Average Level slider 1\."]),
    (["Prior"], [r"3", *notice(r"300 XP total, 75 each\.")]),
    (["Prior"], [r"5", *notice(r"300 XP total, 75 each\.")]),
    (["Prior"], [r"7", *notice(r"263 XP total, 65 each\.")]),
    # No award: which way the table runs out, and where to read why, heard and shown.
    (["Prior"], [r"9", *notice(TOO_WEAK)], [TOO_WEAK]),
    (["Tab"], [r"Experience Points Total: N/A.*"], [r".*Experience Points Total: N/A.*"]),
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
    (["Prior"], [r"3", *notice(r"338 XP total, 84 each\.")]),
    (["Prior"], [r"5", *notice(r"675 XP total, 168 each\.")]),
    (["Prior"], [r"7", *notice(r"1350 XP total, 337 each\.")]),
    (["Prior"], [r"9", *notice(r"2700 XP total, 675 each\.")]),
    (["Prior"], [r"11", *notice(r"5400 XP total, 1350 each\.")]),
    (["Right"], [r"12", *notice(r"8100 XP total, 2025 each\.")]),
    (["Tab"], [r"Number of Creatures slider 1\."]),
    (["Right"], [r"2", *notice(r"16200 XP total, 4050 each\.")],
     [r"16200 XP total, 4050 each"]),
    # The results on Tab, each with its caption, the value beside the caption in braille.
    (["Tab"], [r"Experience Points Total: 16200.*"], [r".*Experience Points Total: 16200.*"]),
    (["Tab"], [r"Experience Points Each: 4050.*"], [r".*Experience Points Each: 4050.*"]),
    # The copy confirmed, with the focus where it was.
    (["ctrl+c"], [*notice(COPIED + r"\.")], [COPIED]),
    (["Tab"], [r"Close push button\."]),
    (["Tab"], [r"Creatures page tab list\."]),
    (["Right"], [r"About page tab\."]),
    (["Tab"], [r"Show the publishing information push button\."]),
    # The publishing information read as it opens, the banner keeping the focus.
    (["Return"], notice(r"Publishing information: Wendlecroft Program first published "
                        r"Feb 2003 at www\.wendlecroft\.example You can contact the author at "
                        r"ossirand@wendlecroft\.example\.")),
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
        self.braille = []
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
                brailled = BRAILLED.search(line)
                if brailled:
                    with self._lock:
                        self.braille.append(brailled.group(1))

    def said(self):
        with self._lock:
            return list(self.utterances)

    def shown(self):
        with self._lock:
            return list(self.braille)

    def close(self):
        os.close(self._slave)
        self._reader.join(5)
        os.close(self.master)
        self._log.close()


def expect(speech, start, patterns, seconds=PATIENCE, braille=False):
    """Waits until Orca has said an utterance matching each pattern, in order, after the
    first `start` utterances; returns where the last one was said. With `braille`, the same
    for the lines Orca shows on a braille display."""
    heard = speech.shown if braille else speech.said

    def progress():
        said = heard()
        position = start
        for pattern in patterns:
            while position < len(said) and not re.fullmatch(pattern, said[position]):
                position += 1
            if position == len(said):
                return None
            position += 1
        return position

    what = "show in braille" if braille else "say"
    try:
        return wait_for(f"Orca to {what} {patterns}", progress, seconds)
    except Failure as failure:
        raise Failure(f"{failure}\n  Orca did {what} instead: {heard()[start:]}")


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
    shown = 0
    for keys, patterns, *braille in SCRIPT:
        # Where braille stood before the keys: what they bring is shown after it.
        shown = len(speech.shown())
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        position = expect(speech, position, patterns)
        if braille:
            expect(speech, shown, braille[0], braille=True)

    # C alone presses Close, from the banner as from any control that takes no letters.
    subprocess.run(["xdotool", "key", "c"], check=True)
    try:
        status = program.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program was still running {PATIENCE} s after C was pressed")
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def session(program, check, log_name, prepare=lambda home: {}):
    """Starts openbox and Orca on a user of their own, then PROGRAM, and runs
    check(process, speech), which raises Failure at what Orca did not say. prepare(home) may
    set up files there first and returns what it adds to the environment. Exits with the
    failure, the program's output and where Orca's debug output is."""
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
                       GSETTINGS_BACKEND="memory", **prepare(home))
    environment.pop("WAYLAND_DISPLAY", None)
    # The program finds out from the accessibility bus that a screen reader runs, as it
    # does on a desktop.
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    log_path = os.path.abspath(os.environ.get("BRACKENFOLD_ORCA_LOG", log_name))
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
        process = subprocess.Popen([program], env=dict(environment, QT_QPA_PLATFORM="xcb"),
                                   stdin=subprocess.DEVNULL, stdout=program_log,
                                   stderr=subprocess.STDOUT)
        started.append(process)
        check(process, speech)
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


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)

    def heard(program, speech):
        check(program, speech)
        print(f"orca: heard {len(SCRIPT)} steps through, the award after every move, "
              "the results on Tab, the overlay and the publishing information")

    session(sys.argv[1], heard, "orca-debug.log")


if __name__ == "__main__":
    main()

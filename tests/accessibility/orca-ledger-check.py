#!/usr/bin/python3
"""usage: orca-ledger-check.py PROGRAM

Starts Orca, then PROGRAM's calculator on a campaign of two characters of level 1, and records
the calculator's encounter in the party ledger from the keyboard: Ctrl+R opens the ledger window
with the award composed and Record Award focused, and Space records it. Orca must say the
button as the window opens and the recorded award after Space. Orca's speech is read from its
debug output as orca-check.py reads it. Needs an X display and a D-Bus session of its own (see
atspi-session.sh)."""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
orca = importlib.import_module("orca-check")
Failure, expect, wait_for = orca.Failure, orca.expect, orca.wait_for

# Level 1 against one creature of CR 1: 300 XP, shared by two.
SCRIPT = [
    ([], [r"Brackenfold frame\.", r"Close push button\."]),
    (["ctrl+r"], [r"Party ledger — table.*frame\.", r".*Record Award push button\."]),
    (["space"], orca.notice(r"Award recorded: Aria 150 XP, Bren 150 XP\.")),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    for tool in ("orca", "openbox", "xdotool", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"orca: {tool} is missing; tools/setup-debian installs it")
    home = tempfile.mkdtemp(prefix="brackenfold-orca-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    campaign = os.path.join(home, "table.brackenfold")
    for name in ("Aria", "Bren"):
        subprocess.run([program, "ledger", "--campaign", campaign, "add", name, "--level", "1"],
                       check=True, stdout=subprocess.DEVNULL)
    environment = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"),
                       GSETTINGS_BACKEND="memory", BRACKENFOLD_CAMPAIGN=campaign)
    environment.pop("WAYLAND_DISPLAY", None)
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    log_path = os.path.abspath(os.environ.get("BRACKENFOLD_ORCA_LOG", "orca-ledger-debug.log"))
    program_log = open(os.path.join(home, "program.log"), "w+")
    speech = orca.Speech(log_path)
    started = []
    try:
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        started.append(subprocess.Popen(["openbox", "--sm-disable"], env=environment, **quiet))
        wait_for("openbox", orca.window_manager_running)
        started.append(subprocess.Popen(
            ["orca", "--user-prefs", os.path.join(home, "orca"), "--debug-file",
             speech.terminal, "--enable", "speech"], env=environment, **quiet))
        expect(speech, 0, [r"Screen reader on\."], seconds=2 * orca.PATIENCE)
        process = subprocess.Popen([program], env=dict(environment, QT_QPA_PLATFORM="xcb"),
                                   stdin=subprocess.DEVNULL, stdout=program_log,
                                   stderr=subprocess.STDOUT)
        started.append(process)
        wait_for("the program's window", lambda: orca.program_window(process.pid))
        position = 0
        for keys, patterns in SCRIPT:
            for key in keys:
                subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
            position = expect(speech, position, patterns)
        log = subprocess.run([program, "ledger", "--campaign", campaign, "log"],
                             capture_output=True, text=True, check=True).stdout
        if "award" not in log:
            raise Failure(f"the campaign holds no award:\n{log}")
        print("orca: heard Record Award as the ledger opened, and the award once recorded")
    except Failure as failure:
        program_log.seek(0)
        output = program_log.read()
        sys.exit(f"orca: {failure}" + (f"\norca: the program's output:\n{output}" if output
                                       else "") + f"\norca: Orca's debug output: {log_path}")
    finally:
        for process in reversed(started):
            orca.end(process)
        speech.close()
        program_log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()

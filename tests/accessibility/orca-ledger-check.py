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
import subprocess
import sys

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
    campaign = None

    def prepare(home):
        nonlocal campaign
        campaign = os.path.join(home, "table.brackenfold")
        for name in ("Aria", "Bren"):
            subprocess.run([program, "ledger", "--campaign", campaign, "add", name, "--level",
                            "1"], check=True, stdout=subprocess.DEVNULL)
        return {"BRACKENFOLD_CAMPAIGN": campaign}

    def heard(process, speech):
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

    orca.session(program, heard, "orca-ledger-debug.log", prepare)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""usage: ledger-check.py PROGRAM

Starts PROGRAM's calculator on a campaign of four characters of level 9 and reaches the party
ledger from it as a keyboard user does, with xdotool under openbox: Ctrl+L opens the ledger
window, read over AT-SPI for its menus, its tables with their column headers and its buttons;
the context menu, opened by the Menu key and again by Shift+F10, is read over AT-SPI each time;
it opens by the right mouse button and by Shift+F10, its Party Ledger and
"Record This Encounter..." chosen by their keys; and the encounter composed from the sliders
is recorded with Space.
The campaign file, read back through the command line, must hold the award. Needs an X
display and a D-Bus session of its own (see atspi-session.sh)."""

import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
check = importlib.import_module("atspi-check")
pyatspi = check.pyatspi
Failure, wait_for, has, walk = check.Failure, check.wait_for, check.has, check.walk

PARTY_COLUMNS = ["Name", "Level", "XP", "Next level", "Needed", "Ready"]
LOG_COLUMNS = ["Entry", "Time", "Kind", "Undone", "Note", "Shares"]
MENUS = ["Campaign", "Edit", "Party", "Help"]
CONTEXT_MENU = ["Party Ledger", "Record This Encounter…", "Copy Award"]


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def frames(application):
    return [child for child in application
            if child is not None and child.getRole() == pyatspi.ROLE_FRAME]


def ledger_frame(application):
    found = [frame for frame in frames(application) if frame.name.startswith("Party ledger")
             and has(frame, pyatspi.STATE_SHOWING)]
    return found[0] if found else None


def one(frame, role, name):
    found = [a for a in walk(frame) if a.getRole() == role and a.name == name]
    if len(found) != 1:
        raise Failure(f"expected one {pyatspi.Role(role)} named {name!r}, found {len(found)}")
    return found[0]


def column_headers(table):
    interface = table.queryTable()
    return [interface.getColumnDescription(i) or
            (interface.getColumnHeader(i).name if interface.getColumnHeader(i) else "")
            for i in range(interface.nColumns)]


def activate(title):
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                            capture_output=True, text=True, timeout=20).stdout.split()
    if not window:
        raise Failure(f"no window titled {title!r}")
    subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], check=True, timeout=20)
    return window[0]


def shown_menu(*keys):
    """Presses keys and returns the names of the items of the pop-up menu they show. Qt leaves
    pop-up menus out of the application's children, so the menu is read from its own word that
    it is showing; an item whose object is gone reads as None."""
    from gi.repository import GLib
    shown = []

    def showing(event):
        if event.detail1 and event.source is not None and \
                event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            shown.append(event.source)

    def pumped():
        while GLib.MainContext.default().iteration(False):
            pass
        return shown

    pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
    try:
        key(*keys)
        menu = wait_for(f"a pop-up menu after {' '.join(keys)}", pumped)[-1]
        items = []
        for index in range(menu.childCount):
            item = menu.getChildAtIndex(index)
            try:
                items.append(item.name if item is not None and item.getRole() else None)
            except Exception:
                items.append(None)
        return items
    finally:
        pyatspi.Registry.deregisterEventListener(showing, "object:state-changed:showing")


def check_ledger(application, program, campaign):
    calculator = [frame for frame in frames(application) if frame.name == "Brackenfold"][0]
    window = check.Window.__new__(check.Window)
    window.application, window.frame = application, calculator
    window.press(window.one(pyatspi.ROLE_PAGE_TAB, "Creatures"))
    window.set_slider("Challenge Rating", 12)
    window.set_slider("Number of Creatures", 2)

    activate("^Brackenfold$")
    key("ctrl+l")
    ledger = wait_for("the ledger window after Ctrl+L", lambda: ledger_frame(application))
    if ledger.name.split(" — ")[:2] != ["Party ledger", "table"]:
        raise Failure(f"the ledger window is named {ledger.name!r}")
    bars = [a for a in walk(ledger) if a.getRole() == pyatspi.ROLE_MENU_BAR]
    menus = [item.name for bar in bars for item in bar if item is not None]
    if menus != MENUS:
        raise Failure(f"the menu bar holds {menus}")
    for name, columns in (("Party", PARTY_COLUMNS), ("Log", LOG_COLUMNS)):
        headers = column_headers(one(ledger, pyatspi.ROLE_TABLE, name))
        if headers != columns:
            raise Failure(f"the table {name!r} has the column headers {headers}")
    one(ledger, pyatspi.ROLE_TABLE, "Preview")
    one(ledger, pyatspi.ROLE_PUSH_BUTTON, "Record Award")
    nameless = [f"{a.getRoleName()} in {a.parent.getRoleName()} {a.parent.name!r}"
                for a in walk(ledger)
                if has(a, pyatspi.STATE_FOCUSABLE) and has(a, pyatspi.STATE_SHOWING)
                and not a.name.strip() and a.getRole() not in (
                    pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM)]
    if nameless:
        raise Failure(f"controls of the ledger that take the focus without a name: {nameless}")
    key("ctrl+w")
    wait_for("the ledger window to close", lambda: ledger_frame(application) is None)

    # The context menu, opened again, is the same menu whose entries a screen reader can read.
    activate("^Brackenfold$")
    for keys in (["Menu"], ["shift+F10"]):
        items = shown_menu(*keys)
        key("Escape")
        if items != CONTEXT_MENU:
            raise Failure(f"the context menu after {' '.join(keys)} holds {items}")

    # The context menu by the right mouse button, then by Shift+F10, each followed by the key
    # of one of its entries. Qt leaves pop-up menus out of the application's children, so the
    # entries are known by what they do; tst_ledgerlink reads their texts.
    calculator_window = activate("^Brackenfold$")
    subprocess.run(["xdotool", "mousemove", "--window", calculator_window, "120", "100",
                    "click", "3"], check=True)
    time.sleep(0.5)
    key("l")
    ledger = wait_for("the ledger window from the context menu's Party Ledger",
                      lambda: ledger_frame(application))
    key("ctrl+w")
    wait_for("the ledger window to close", lambda: ledger_frame(application) is None)
    activate("^Brackenfold$")
    key("shift+F10")
    time.sleep(0.5)
    key("r")
    ledger = wait_for("the ledger window after Record This Encounter",
                      lambda: ledger_frame(application))
    record = one(ledger, pyatspi.ROLE_PUSH_BUTTON, "Record Award")
    wait_for("the focus on Record Award", lambda: has(record, pyatspi.STATE_FOCUSED))
    key("space")

    def recorded():
        log = subprocess.run([program, "ledger", "--campaign", campaign, "log", "--json"],
                             capture_output=True, text=True)
        entries = json.loads(log.stdout)["entries"] if log.returncode == 0 else []
        return entries and entries[-1]["kind"] == "award" and entries[-1]
    award = wait_for("the award in the campaign file", recorded)
    shares = sorted((share["name"], share["xp"]) for share in award["shares"])
    if shares != [("Aria", 4050), ("Bren", 4050), ("Cara", 4050), ("Dain", 4050)]:
        raise Failure(f"the award recorded gave {shares}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    for tool in ("openbox", "xprop", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"ledger: {tool} is missing; tools/setup-debian installs it")
    runtime = tempfile.mkdtemp(prefix="brackenfold-ledger-")
    campaign = os.path.join(runtime, "table.brackenfold")
    for name in ("Aria", "Bren", "Cara", "Dain"):
        subprocess.run([program, "ledger", "--campaign", campaign, "add", name, "--level", "9"],
                       check=True, stdout=subprocess.DEVNULL)
    log = open(os.path.join(runtime, "program.log"), "w+")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", BRACKENFOLD_CAMPAIGN=campaign,
                       XDG_CONFIG_HOME=os.path.join(runtime, "config"))
    environment.pop("WAYLAND_DISPLAY", None)
    started = []
    try:
        started.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
        wait_for("openbox", check.window_manager_running, seconds=20)
        process = subprocess.Popen([program], env=environment, stdout=log,
                                   stderr=subprocess.STDOUT)
        started.append(process)
        application = wait_for("the program on the accessibility bus",
                               lambda: check.find_application(process.pid), seconds=30)
        application.setCacheMask(pyatspi.cache.NONE)
        wait_for("the calculator", lambda: any(frame.name == "Brackenfold"
                                               for frame in frames(application)))
        check_ledger(application, program, campaign)
        print("ledger: Ctrl+L, the context menu by mouse and Shift+F10, and Record This "
              "Encounter recorded 4050 XP each from the keyboard")
    except Failure as failure:
        log.seek(0)
        output = log.read()
        sys.exit(f"ledger: {failure}" + (f"\nledger: the program's output:\n{output}"
                                         if output else ""))
    finally:
        for process in reversed(started):
            check.end(process)
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()

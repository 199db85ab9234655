#!/usr/bin/python3
"""Brackenfold's start-up, memory and slider-move benchmarks against a bare Qt program.

Start-up: Brackenfold and two bare Qt windows (the calculator's form in plain Qt classes, and
one label) run as whole processes, interleaved round by round with each first in turn, under
Xvfb (xcb) and under the offscreen platform, inside a private D-Bus session. Each reports
through a pipe when its first frame has been painted and flushed; the time to that mark, the
time to the end of the process and the peak resident memory the kernel accounted for the
finished child are compared round by round.

Command line: `brackenfold award ...` and a program of Qt Core alone that prints one line
run as whole processes, interleaved pair by pair, with no display; the time to the end of
the process and the peak resident memory are compared pair by pair. The same for the
commands that plan an encounter: `brackenfold creatures goblin` and `brackenfold plan` with
four creatures named.

Slider: bench_slider times single slider moves of both windows in one process, and under
callgrind counts their instructions.

No goal is checked here: the ratios are printed for a person to read.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GOALS = {"start-up": 1.10, "memory": 1.05, "slider": 1.5, "command line": 1.15,
         "command line memory": 1.15, "ledger": 1.3, "ledger window": 1.3,
         "ledger window growth ms": 2.0}

# The commands that plan an encounter, as a game master runs them at the table.
PLANNING = [
    ("creatures goblin", ["creatures", "goblin"]),
    ("plan, four creatures", ["plan", "--rules", "pathfinder", "--players", "4", "--level", "5",
                              "--difficulty", "hard", "--creature", "Ogre",
                              "--creature", "Worg:2", "--creature", "Goblin Dog:3",
                              "--creature", "Hobgoblin:2"]),
]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..",
                                                        "build", "default"),
                        help="the CMake build directory (default: build/default)")
    parser.add_argument("--programs",
                        help="the folder of the benchmark programs, where a multi-configuration "
                             "build keeps them apart (default: BUILD/bench)")
    parser.add_argument("--program",
                        help="the brackenfold program for the command line (default: "
                             "BUILD/bin/brackenfold)")
    parser.add_argument("--pairs", type=int, default=40, help="timed pairs per platform")
    parser.add_argument("--warmup", type=int, default=5, help="untimed pairs first")
    parser.add_argument("--moves", type=int, default=10000, help="slider moves per window")
    parser.add_argument("--platforms", default="xcb,offscreen",
                        help="comma-separated: xcb, offscreen")
    parser.add_argument("--only",
                        choices=["startup", "cli", "plan", "ledger", "ledger-window", "slider"],
                        help="run one part only (plan: creatures goblin and plan)")
    parser.add_argument("--ledger-pairs", type=int, default=40,
                        help="timed pairs of each ledger command")
    parser.add_argument("--no-callgrind", action="store_true",
                        help="skip the instruction count of a move")
    parser.add_argument("--smoke", action="store_true",
                        help="a short run that only shows the benchmarks still work")
    arguments = parser.parse_args()
    if arguments.smoke:
        arguments.pairs, arguments.warmup, arguments.moves = 3, 1, 100
        arguments.ledger_pairs = 3
        arguments.platforms = "offscreen"
        arguments.no_callgrind = True
    arguments.build = os.path.abspath(arguments.build)
    arguments.programs = os.path.abspath(arguments.programs or
                                         os.path.join(arguments.build, "bench"))
    arguments.program = os.path.abspath(arguments.program or
                                        os.path.join(arguments.build, "bin", "brackenfold"))
    return arguments


def in_private_session():
    """Re-runs this script inside its own D-Bus session bus, once."""
    if os.environ.get("BRACKENFOLD_BENCH_SESSION") == "1":
        return
    runner = shutil.which("dbus-run-session")
    if not runner:
        sys.exit("benchmarks: dbus-run-session is missing (Debian package dbus-bin)")
    environment = dict(os.environ, BRACKENFOLD_BENCH_SESSION="1")
    os.execve(runner, [runner, "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
              environment)


class Xvfb:
    def __init__(self):
        self.process = None
        self.display = None

    def __enter__(self):
        server = shutil.which("Xvfb")
        if not server:
            sys.exit("benchmarks: Xvfb is missing (Debian package xvfb)")
        read_end, write_end = os.pipe()
        # -noreset: an X server resets itself when its last client leaves, which a desktop's,
        # with its window manager and panels connected, never does. Here every program is the
        # only client: each would wait for the reset that the one before it caused, and a
        # program that connects twice (Brackenfold checks the display before Qt connects)
        # would wait twice.
        self.process = subprocess.Popen(
            [server, "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                sys.exit("benchmarks: Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def child_environment(platform, display, runtime):
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["QT_QPA_PLATFORM"] = platform
    environment["XDG_RUNTIME_DIR"] = runtime
    if platform == "xcb":
        environment["DISPLAY"] = display
    else:
        environment["QT_QPA_OFFSCREEN_NO_GLX"] = "1"
    return environment


def start_once(program, environment, log):
    """Runs `program` until it ends: ms to its first frame, ms to its end, peak KiB, CPU ms."""
    read_end, write_end = os.pipe()
    os.set_inheritable(write_end, True)
    environment = dict(environment, BRACKENFOLD_BENCH_FRAME_FD=str(write_end))
    actions = [(os.POSIX_SPAWN_DUP2, log.fileno(), 1), (os.POSIX_SPAWN_DUP2, log.fileno(), 2)]
    began = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], environment, file_actions=actions)
    os.close(write_end)
    mark = os.read(read_end, 1)
    framed = time.perf_counter_ns()
    _, status, usage = os.wait4(pid, 0)
    ended = time.perf_counter_ns()
    os.close(read_end)
    if mark != b"F" or status != 0:
        log.flush()
        sys.exit(f"benchmarks: {program} failed (status {status}); see {log.name}")
    cpu = (usage.ru_utime + usage.ru_stime) * 1e3
    return (framed - began) / 1e6, (ended - began) / 1e6, usage.ru_maxrss, cpu


def median_ratio(numerators, denominators):
    return statistics.median(a / b for a, b in zip(numerators, denominators))


def startup(arguments, platform, display, runtime, log):
    """Brackenfold's start-up against two bare Qt windows, in rounds of one start of each with
    each program first in turn: the calculator's own form in plain Qt classes (the goal), and a
    window of one label (the form's own cost, for information)."""
    programs = {name: os.path.join(arguments.programs, program) for name, program in
                (("form", "bench_startup_form"), ("label", "bench_startup_bare"),
                 ("ours", "bench_startup_brackenfold"))}
    order = list(programs)
    environment = child_environment(platform, display, runtime)
    results = {name: [] for name in programs}
    for round_number in range(arguments.warmup + arguments.pairs):
        shift = round_number % len(order)
        for name in order[shift:] + order[:shift]:
            measured = start_once(programs[name], environment, log)
            if round_number >= arguments.warmup:
                results[name].append(measured)

    def column(name, index):
        return [run[index] for run in results[name]]

    name = "xcb (Xvfb)" if platform == "xcb" else platform
    print(f"Start-up under {name}, {arguments.pairs} rounds after {arguments.warmup} "
          f"warm-up rounds, each program first in turn, medians")
    print(f"  {'':30} {'first frame':>12} {'process end':>12} {'peak RSS':>10} "
          f"{'CPU time':>10}")
    for label, key in (("bare Qt window, one label", "label"),
                       ("bare Qt window, the same form", "form"), ("Brackenfold", "ours")):
        print(f"  {label:30} {statistics.median(column(key, 0)):9.1f} ms "
              f"{statistics.median(column(key, 1)):9.1f} ms "
              f"{statistics.median(column(key, 2)) / 1024:7.1f} MB "
              f"{statistics.median(column(key, 3)):7.1f} ms")
    ratios = {}
    for key, label in (("form", "Brackenfold / same form"), ("label", "Brackenfold / one label")):
        ratios[key] = [median_ratio(column("ours", i), column(key, i)) for i in range(4)]
        print(f"  {label:30} {ratios[key][0]:10.3f} x {ratios[key][1]:10.3f} x "
              f"{ratios[key][2]:8.3f} x {ratios[key][3]:8.3f} x  (median of the pairwise ratios)")
    print(flush=True)
    return ratios


def run_once(measure, command, environment, log):
    """Runs `command` through bench_measure until it ends: ms to its end, peak KiB, CPU ms."""
    read_end, write_end = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, log.fileno(), 1), (os.POSIX_SPAWN_DUP2, write_end, 2)]
    pid = os.posix_spawn(measure, [measure] + command, environment, file_actions=actions)
    os.close(write_end)
    with os.fdopen(read_end) as report:
        measured = report.read().split()
    _, status = os.waitpid(pid, 0)
    if status != 0 or len(measured) != 3:
        log.flush()
        sys.exit(f"benchmarks: {command[0]} failed (status {status}); see {log.name}")
    elapsed, peak, cpu = (int(value) for value in measured)
    return elapsed / 1e6, peak, cpu / 1e3


def command_line(arguments, runtime, log, name, command):
    """`brackenfold COMMAND` against the bare Qt Core program given the same arguments, pair by
    pair through bench_measure: the medians of the pairwise ratios of the time to the end of
    the process, the peak memory and the CPU time."""
    measure = os.path.join(arguments.programs, "bench_measure")
    bare = [os.path.join(arguments.programs, "bench_cli_bare")] + command
    ours = [arguments.program] + command
    # As a script on a server runs it: no display, no Qt settings.
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["XDG_RUNTIME_DIR"] = runtime
    for _ in range(arguments.warmup):
        run_once(measure, bare, environment, log)
        run_once(measure, ours, environment, log)
    results = {"bare": [], "ours": []}
    # Short runs: more pairs for the same confidence.
    for _ in range(arguments.pairs * 5):
        results["bare"].append(run_once(measure, bare, environment, log))
        results["ours"].append(run_once(measure, ours, environment, log))

    def column(name, index):
        return [run[index] for run in results[name]]

    print(f"Command line: brackenfold {name}, {len(results['ours'])} pairs after "
          f"{arguments.warmup} warm-up pairs, medians")
    print(f"  {'':24} {'process end':>12} {'peak RSS':>10} {'CPU time':>10}")
    for label, key in (("bare Qt Core program", "bare"), ("brackenfold", "ours")):
        print(f"  {label:24} {statistics.median(column(key, 0)):9.1f} ms "
              f"{statistics.median(column(key, 1)) / 1024:7.1f} MB "
              f"{statistics.median(column(key, 2)):7.1f} ms")
    ratios = [median_ratio(column("ours", i), column("bare", i)) for i in range(3)]
    print(f"  {'brackenfold / bare':24} {ratios[0]:10.3f} x {ratios[1]:8.3f} x "
          f"{ratios[2]:8.3f} x  (median of the pairwise ratios)")
    print(flush=True)
    return ratios


def slider(arguments, platform, display, runtime):
    program = os.path.join(arguments.programs, "bench_slider")
    environment = child_environment(platform, display, runtime)
    output = subprocess.run([program, "--moves", str(arguments.moves)], env=environment,
                            check=True, capture_output=True, text=True).stdout
    print(output, flush=True)
    found = re.search(r"^\s*ratio\s+([0-9.]+)", output, re.MULTILINE)
    return float(found.group(1)) if found else None


def callgrind(arguments, runtime):
    valgrind = shutil.which("valgrind")
    if not valgrind:
        print("callgrind: valgrind is missing (Debian package valgrind)\n")
        return None
    program = os.path.join(arguments.programs, "bench_slider")
    environment = child_environment("offscreen", None, runtime)
    # A fixed hash seed keeps the count the same from run to run.
    environment["QT_HASH_SEED"] = "0"
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "callgrind.out")
        output = subprocess.run(
            [valgrind, "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out}",
             program, "--callgrind"], env=environment, check=True, capture_output=True,
            text=True).stdout
        moves = int(re.search(r"(\d+) moves of each window", output).group(1))
        counts = {}
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name)) as dump:
                text = dump.read()
            trigger = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.MULTILINE)
            total = re.search(r"^(?:summary|totals): (\d+)", text, re.MULTILINE)
            if trigger and total:
                counts[trigger.group(1)] = int(total.group(1)) / moves
    bare, ours = counts.get("bare"), counts.get("brackenfold")
    if not bare or not ours:
        print("callgrind: no counts found\n")
        return None
    print(f"Instructions per slider move (callgrind, offscreen, mean of {moves} moves)")
    print(f"  {'bare Qt window (2 labels, 1 button)':38} {bare:12,.0f}")
    print(f"  {'Brackenfold (4 sliders)':38} {ours:12,.0f}")
    print(f"  {'ratio':38} {ours / bare:12.2f}")
    print(flush=True)
    return ours / bare


def ledger(arguments, runtime, log):
    """`brackenfold ledger show`, `award`, `log` and `export --format csv` against the bare Qt
    Core program, pair by pair, on a campaign of 12 characters and 20,000 entries."""
    program = arguments.program
    bare = os.path.join(arguments.programs, "bench_ledger_bare")
    measure = os.path.join(arguments.programs, "bench_measure")
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["XDG_RUNTIME_DIR"] = runtime
    campaign = os.path.join(runtime, "bench.brackenfold")
    subprocess.run([os.path.join(arguments.programs, "bench_ledger_make"), campaign], check=True)
    # Each program awards on a copy of its own: a file that another program has written since
    # Brackenfold last saw it gets the integrity check again, which a bare writer in between
    # would cause at every pair.
    copies = {}
    for name in ("bare", "ours"):
        copies[name] = os.path.join(runtime, f"bench-{name}.brackenfold")
        shutil.copyfile(campaign, copies[name])
    commands = {
        "show": ([bare, "show", campaign], [program, "ledger", "--campaign", campaign, "show"]),
        "award": ([bare, "award", copies["bare"]],
                  [program, "ledger", "--campaign", copies["ours"], "award", "--cr", "10",
                   "--note", "the bench"]),
        "log": ([bare, "log", campaign], [program, "ledger", "--campaign", campaign, "log"]),
        "export csv": ([bare, "export-csv", campaign],
                       [program, "ledger", "--campaign", campaign, "export", "--format", "csv"]),
    }
    # The whole log is 5 to 13 MB of text: it goes to /dev/null rather than into the children's
    # log at every run, and only after both programs are seen to write the same bytes, so that
    # the pair compares like with like.
    long_outputs = ("log", "export csv")
    for name in long_outputs:
        baseline, ours = commands[name]
        written = [subprocess.run(command, env=environment, check=True,
                                  stdout=subprocess.PIPE).stdout for command in (baseline, ours)]
        if written[0] != written[1]:
            sys.exit(f"benchmarks: bench_ledger_bare {baseline[1]} and brackenfold ledger "
                     f"{name} wrote different text")
    ratios = {}
    print(f"Ledger, a campaign of 12 characters and 20,000 entries, {arguments.ledger_pairs} "
          f"pairs after {arguments.warmup} warm-up pairs, medians")
    print(f"  {'':30} {'bare Qt Core':>14} {'Brackenfold':>14} {'ratio':>8}")
    discard = open(os.devnull, "w")
    for name, (baseline, ours) in commands.items():
        output = discard if name in long_outputs else log
        times = {"bare": [], "ours": []}
        for pair in range(arguments.warmup + arguments.ledger_pairs):
            bare_ms = run_once(measure, baseline, environment, output)[0]
            ours_ms = run_once(measure, ours, environment, output)[0]
            if pair >= arguments.warmup:
                times["bare"].append(bare_ms)
                times["ours"].append(ours_ms)
        ratio = median_ratio(times["ours"], times["bare"])
        ratios[name] = ratio
        print(f"  {'ledger ' + name:30} {statistics.median(times['bare']):11.1f} ms "
              f"{statistics.median(times['ours']):11.1f} ms {ratio:7.3f} x")
    discard.close()
    print(flush=True)
    return ratios


def ledger_window(arguments, platform, display, runtime):
    """Opening the ledger window on the 20,000-entry campaign against a bare QMainWindow built
    from the same forms in plain Qt classes, its tables filled from the same rows through
    QSqlQueryModel, alternately in one process, and paging down the log in each; in the same
    rounds both on a campaign of 24 entries, for what the length of the log itself costs."""
    campaign = ledger_window_campaign(arguments, runtime, "window", 20000)
    short = ledger_window_campaign(arguments, runtime, "window-short", 24)
    environment = child_environment(platform, display, runtime)
    output = subprocess.run(
        [os.path.join(arguments.programs, "bench_ledgerwindow"), "--campaign", campaign,
         "--short", short, "--rounds", str(arguments.ledger_pairs), "--warmup",
         str(arguments.warmup)],
        env=environment, check=True, capture_output=True, text=True).stdout
    print(f"Ledger window, {platform}, 20,000 entries, and 24 in the same rounds")
    print(output, flush=True)
    found = re.search(r"^open to the first frame: bare ([0-9.]+) ms, ledger window ([0-9.]+) ms, "
                      r"median ratio ([0-9.]+)", output, re.MULTILINE)
    grown = re.search(r"^from the short campaign to this one, the first frame: bare ([-+0-9.]+) "
                      r"ms, ledger window ([-+0-9.]+) ms", output, re.MULTILINE)
    return (float(found.group(3)) if found else None,
            float(grown.group(2)) if grown else None)


def ledger_window_campaign(arguments, runtime, name, entries):
    campaign = os.path.join(runtime, name + ".brackenfold")
    if not os.path.exists(campaign):
        subprocess.run([os.path.join(arguments.programs, "bench_ledger_make"), campaign,
                        str(entries)], check=True)
    return campaign


def ledger_window_callgrind(arguments, runtime):
    """Instructions of one opening of each window on the 20,000-entry campaign, part by part."""
    valgrind = shutil.which("valgrind")
    if not valgrind:
        print("callgrind: valgrind is missing (Debian package valgrind)\n")
        return None
    campaign = ledger_window_campaign(arguments, runtime, "window", 20000)
    environment = child_environment("offscreen", None, runtime)
    environment["QT_HASH_SEED"] = "0"
    parts = ["built", "read", "shown", "frame", "settled"]
    counts = {}
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "callgrind.out")
        subprocess.run(
            [valgrind, "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out}",
             os.path.join(arguments.programs, "bench_ledgerwindow"), "--campaign", campaign,
             "--callgrind"], env=environment, check=True, capture_output=True)
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name)) as dump:
                text = dump.read()
            trigger = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.MULTILINE)
            total = re.search(r"^(?:summary|totals): (\d+)", text, re.MULTILINE)
            if trigger and total:
                counts[trigger.group(1)] = int(total.group(1))
    if not counts:
        print("callgrind: no counts found\n")
        return None
    print("Instructions of one opening, 20,000 entries (callgrind, offscreen), in millions")
    print(f"  {'':34} {'bare':>8} {'ledger':>8} {'ratio':>7}")
    sums = {"bare": 0, "ledger": 0}
    for part in parts + ["to the first frame"]:
        if part == "to the first frame":
            bare, ours = sums["bare"], sums["ledger"]
        else:
            bare, ours = counts.get(f"bare:{part}", 0), counts.get(f"ledger:{part}", 0)
            if part != "settled":
                sums["bare"] += bare
                sums["ledger"] += ours
        ratio = f"{ours / bare:7.2f}" if bare else ""
        print(f"  {part:34} {bare / 1e6:8.1f} {ours / 1e6:8.1f} {ratio}")
    print(flush=True)
    return sums["ledger"] / sums["bare"] if sums["bare"] else None


def main():
    arguments = parse_arguments()
    in_private_session()
    platforms = [name for name in arguments.platforms.split(",") if name]
    summary = []
    with tempfile.TemporaryDirectory(prefix="brackenfold-bench-") as runtime:
        os.chmod(runtime, 0o700)
        log_path = os.path.join(runtime, "children.log")
        with open(log_path, "w") as log:
            display = None
            xvfb = (Xvfb() if "xcb" in platforms
                    and arguments.only not in ("cli", "plan", "ledger") else None)
            try:
                if xvfb:
                    display = xvfb.__enter__().display
                if arguments.only in (None, "startup"):
                    for platform in platforms:
                        ratios = startup(arguments, platform, display, runtime, log)
                        frame, _, memory, _ = ratios["form"]
                        summary.append((f"start-up to first frame, {platform}", frame,
                                        GOALS["start-up"]))
                        summary.append((f"peak memory, {platform}", memory, GOALS["memory"]))
                        frame, _, memory, _ = ratios["label"]
                        summary.append((f"  first frame, {platform}, against one label", frame,
                                        None))
                        summary.append((f"  peak memory, {platform}, against one label", memory,
                                        None))
                if arguments.only in (None, "cli"):
                    time_ratio, memory_ratio, _ = command_line(
                        arguments, runtime, log, "award",
                        ["award", "--players", "4", "--level", "9", "--cr", "12"])
                    summary.append(("command line, to the end", time_ratio,
                                    GOALS["command line"]))
                    summary.append(("command line, peak memory", memory_ratio,
                                    GOALS["command line memory"]))
                if arguments.only in (None, "plan"):
                    for name, command in PLANNING:
                        time_ratio, memory_ratio, _ = command_line(arguments, runtime, log, name,
                                                                   command)
                        summary.append((f"{name}, to the end", time_ratio,
                                        GOALS["command line"]))
                        summary.append((f"{name}, peak memory", memory_ratio,
                                        GOALS["command line memory"]))
                if arguments.only in (None, "ledger"):
                    for name, ratio in ledger(arguments, runtime, log).items():
                        summary.append((f"ledger {name}", ratio, GOALS["ledger"]))
                if arguments.only in (None, "ledger-window"):
                    for platform in platforms:
                        ratio, grown = ledger_window(arguments, platform, display, runtime)
                        summary.append((f"ledger window opening, {platform}", ratio,
                                        GOALS["ledger window"]))
                        summary.append((f"  from 24 to 20,000 entries, {platform}", grown,
                                        GOALS["ledger window growth ms"], "ms"))
                    if not arguments.no_callgrind:
                        ratio = ledger_window_callgrind(arguments, runtime)
                        summary.append(("ledger window opening, instructions", ratio, None))
                if arguments.only in (None, "slider"):
                    for platform in platforms:
                        ratio = slider(arguments, platform, display, runtime)
                        summary.append((f"slider move, {platform}", ratio, GOALS["slider"]))
                    if not arguments.no_callgrind:
                        ratio = callgrind(arguments, runtime)
                        summary.append(("slider move, instructions", ratio, None))
            finally:
                if xvfb:
                    xvfb.__exit__(None, None, None)
    print("Brackenfold / bare Qt program")
    for name, value, goal, *unit in summary:
        if value is None:
            continue
        unit = unit[0] if unit else "x"
        target = f"(goal at most {goal:.2f}{' ms' if unit == 'ms' else ''})" if goal else ""
        shown = f"{value:+6.2f} ms" if unit == "ms" else f"{value:6.3f} x "
        print(f"  {name:44} {shown} {target}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Kills the game at random moments while it saves, then checks that nothing broke.

A first run makes a doll and a room. Then, --kills times, a run that keeps saving (items
placed, focus lost, new dolls saved, names typed) is killed with SIGKILL at a random moment
after the room is up (the script says so by writing a file; screens are waited for by
their state, never for a fixed time). Every run is counted as killed, finished (it ended
by itself before its kill) or failed (an error exit, or no room); a failed run fails the
soak. After every run each save file and its last good copy must parse as a record, and
the preference store must pass SQLite's integrity check. A last run must start into the
room with the doll in it.

    tools/kill_soak.py --atelier build/asan/atelier --work /tmp/soak --kills 1000 --lanes 4

ctest runs it with a modest count; run it by hand for the long soak.
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

ROOM = "CanvasRoot/Canvas/RoomPanel"
DOLL_ENTRY = f"{ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem"
START = "CanvasRoot/Canvas/StartPanel/BG/Start"
SAVE_DOLL = "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save"
MATRIX_CLOSE = "CanvasRoot/CanvasWindows/MatrixPanel/Window/Close"
# The book window opens by itself on the first dress screen of a launch.
BOOK_CLOSE = "CanvasRoot/CanvasWindows/BookPanel/BG/Close"
# Game seconds a script waits for a screen before it gives up (headless frames run as fast
# as the machine allows, so this is no wall-clock bound).
LIMIT = 120
# Written by the saving script once the room is up: the kill is timed from there.
READY = "ready.json"

# The start button shows at once but answers only after the start panel's first second; a
# window's close answers once the window has finished opening (a second at most).
FIRST_GAME = f"""
wait-for {LIMIT} {START}
wait 1.5
tap {START}
wait-for {LIMIT} {BOOK_CLOSE}
wait 1
tap {BOOK_CLOSE}
wait 0.5
tap {SAVE_DOLL}
wait-for {LIMIT} CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close
wait 1
tap CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close
wait-for {LIMIT} {DOLL_ENTRY}
tap {DOLL_ENTRY}
wait 0.5
focus lost
quit
"""

RETURN_TO_ROOM = f"""
wait-for {LIMIT} {MATRIX_CLOSE}
wait 1
tap {MATRIX_CLOSE}
wait-for {LIMIT} {START}
tap {START}
wait-for {LIMIT} {DOLL_ENTRY}
"""


def saving_script(rng, actions):
    # The room is up (its newest doll listed) before READY is written.
    lines = [RETURN_TO_ROOM, f"dump {READY}"]
    dressed = False
    for _ in range(actions):
        pick = rng.random()
        if pick >= 0.9 and dressed:
            pick = 0.0  # the book window's close is only there on the first dress screen
        if pick < 0.6:
            lines.append(f"tap {DOLL_ENTRY}")
            lines.append("focus lost\nfocus gained\nframes 2")
        elif pick < 0.9:
            lines.append(f"tap {DOLL_ENTRY}/InputField")
            lines.append(f"type {rng.choice(['Mia', 'Zoe', 'Ann'])}\nkey Return\nframes 2")
        else:
            lines.append(f"tap {ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/AddBG/Add")
            lines.append(f"wait-for {LIMIT} {BOOK_CLOSE}\nwait 1\ntap {BOOK_CLOSE}\nwait 0.5")
            lines.append(f"tap {SAVE_DOLL}")
            lines.append(f"wait-for {LIMIT} {DOLL_ENTRY}")
            dressed = True
    lines.append("quit")
    return "\n".join(lines) + "\n"


FINAL = RETURN_TO_ROOM + f"""
wait-for {LIMIT} {ROOM}/Content/RoomRole
quit
"""


def start(atelier, data, script_text, work):
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    cmd = [atelier, "--headless", "--data-dir", data, "--pictures-dir", os.path.join(work, "pictures"),
           "--seed", "7", "--lang", "en", "--script", script]
    # The game logs to stderr too: a file, so a full pipe never holds it up.
    with open(os.path.join(work, "stderr.txt"), "wb") as err:
        return subprocess.Popen(cmd, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err)


def errors(work):
    """The end of the last run's stderr."""
    with open(os.path.join(work, "stderr.txt"), "rb") as f:
        return f.read().decode(errors="replace").strip()[-400:]


def run(atelier, data, script_text, work, timeout):
    """Runs a script to its end; its exit code (None when it had to be killed) and its errors."""
    proc = start(atelier, data, script_text, work)
    try:
        proc.wait(timeout=timeout)
        return proc.returncode, errors(work)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None, "timed out"


def killed_run(atelier, data, script_text, work, rng, max_delay, timeout):
    """Starts a saving run and kills it at a random moment after the room is up.

    Returns ("killed", delay), ("finished", 0) when it ended by itself first, or
    ("failed", why) when it exited with an error or never reached the room."""
    ready = os.path.join(work, READY)
    if os.path.exists(ready):
        os.remove(ready)
    proc = start(atelier, data, script_text, work)
    deadline = time.monotonic() + timeout
    while not os.path.exists(ready):
        if proc.poll() is not None:
            return "failed", f"exit {proc.returncode} before the room was up: {errors(work)}"
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            return "failed", f"the room was not up after {timeout} s"
        time.sleep(0.01)
    delay = rng.uniform(0.0, max_delay)
    try:
        proc.wait(timeout=delay)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        return "killed", delay
    if proc.returncode == 0:
        return "finished", 0
    return "failed", f"exit {proc.returncode} before the kill: {errors(work)}"


def check(data):
    """Every save and last good copy parses; the store is sound. Returns the problems."""
    problems = []
    files = glob.glob(os.path.join(data, "RoomSave_0.data*")) + glob.glob(os.path.join(data, "BodyDir", "BodySave_*"))
    for path in files:
        name = os.path.basename(path)
        if ".tmp-" in name or ".unreadable-" in name:
            continue  # leftovers of a killed write: ignored by the game, removed by the next save
        try:
            with open(path, "rb") as f:
                record = json.loads(f.read().decode("utf-8"))
            if not isinstance(record, dict) or "recordType" not in record:
                problems.append(f"{name}: not a record")
        except (ValueError, UnicodeDecodeError) as e:
            problems.append(f"{name}: {e}")
    if glob.glob(os.path.join(data, "*.unreadable-*")) or glob.glob(os.path.join(data, "BodyDir", "*.unreadable-*")):
        problems.append("a save was found unreadable and set aside")
    if glob.glob(os.path.join(data, "prefs.sqlite3.damaged-*")):
        problems.append("the store was found damaged and set aside")
    store = os.path.join(data, "prefs.sqlite3")
    if os.path.exists(store):
        db = sqlite3.connect(store)
        try:
            result = db.execute("PRAGMA integrity_check").fetchone()[0]
            if result != "ok":
                problems.append(f"store: {result}")
        finally:
            db.close()
    return problems


def lane(args, seed, index, kills):
    """One data dir: a first game, `kills` saving runs killed at random, a last start.
    Returns (counts, problem or None)."""
    rng = random.Random(seed * 1000 + index)
    work = os.path.join(args.work, f"lane{index}")
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    os.makedirs(os.path.join(work, "pictures"))
    counts = {"killed": 0, "finished": 0, "failed": 0}
    code, err = run(args.atelier, data, FIRST_GAME, work, args.timeout)
    if code != 0:
        return counts, f"the first game ended with {code}: {err}"
    for n in range(kills):
        outcome, detail = killed_run(args.atelier, data, saving_script(rng, args.actions), work, rng, args.max_delay,
                                     args.timeout)
        counts[outcome] += 1
        if outcome == "failed":
            return counts, f"run {n + 1} failed: {detail}"
        problems = check(data)
        if problems:
            at = f"after the kill at {detail:.2f} s" if outcome == "killed" else "after a run that finished"
            return counts, f"run {n + 1}, {at}:\n  " + "\n  ".join(problems)
    code, err = run(args.atelier, data, FINAL, work, args.timeout)
    if code != 0:
        return counts, f"the game did not start into the room with the doll after the kills ({code}): {err}"
    return counts, None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--atelier", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--kills", type=int, default=30, help="saving runs, each killed at a random moment")
    ap.add_argument("--lanes", type=int, default=1, help="data dirs soaked side by side (the kills are shared out)")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--max-delay", type=float, default=3.0, help="longest wait after the room is up before a kill, seconds")
    ap.add_argument("--actions", type=int, default=400, help="saving actions per run (more than a kill lets it do)")
    ap.add_argument("--min-killed", type=int, default=None, help="fail unless at least this many runs were killed")
    ap.add_argument("--timeout", type=float, default=300, help="longest a run may take to reach the room, seconds")
    args = ap.parse_args()
    args.atelier = os.path.abspath(args.atelier)
    seed = args.seed if args.seed is not None else int(time.time())
    print(f"kill_soak: seed {seed}, {args.kills} runs in {args.lanes} lane(s)", flush=True)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)

    shares = [args.kills // args.lanes + (1 if i < args.kills % args.lanes else 0) for i in range(args.lanes)]
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(max_workers=args.lanes) as pool:
        results = list(pool.map(lambda i: lane(args, seed, i, shares[i]), range(args.lanes)))
    total = {"killed": 0, "finished": 0, "failed": 0}
    failed = False
    for i, (counts, problem) in enumerate(results):
        for k in total:
            total[k] += counts[k]
        if problem:
            failed = True
            print(f"kill_soak: lane {i} (seed {seed}): {problem}")
    print(f"kill_soak: {total['killed']} killed, {total['finished']} finished, {total['failed']} failed "
          f"of {args.kills} runs")
    if failed:
        return 1
    if args.min_killed is not None and total["killed"] < args.min_killed:
        print(f"kill_soak: only {total['killed']} runs were killed while saving; at least {args.min_killed} must be")
        return 1
    print("kill_soak: every file sound after every kill; the game restarts into the room")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Kills the game at random moments while it saves, then checks that nothing broke.

A first run makes a doll and a room. Then, --kills times, a run that keeps saving (items
placed, focus lost, new dolls saved, names typed) is killed with SIGKILL after a random
delay. After every kill each save file and its last good copy must parse as a record,
and the preference store must pass SQLite's integrity check. A last run must start into
the room with the doll in it.

    tools/kill_soak.py --atelier build/asan/atelier --work /tmp/soak --kills 1000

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
MATRIX_CLOSE = "CanvasRoot/CanvasWindows/MatrixPanel/Window/Close"
# The book window opens by itself on the first dress screen of a launch.
BOOK_CLOSE = "CanvasRoot/CanvasWindows/BookPanel/BG/Close"

FIRST_GAME = f"""
wait 2.5
tap CanvasRoot/Canvas/StartPanel/BG/Start
wait 3
tap {BOOK_CLOSE}
wait 0.5
tap CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save
wait 3
tap CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close
wait 1
tap {ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem
wait 0.5
focus lost
quit
"""

RETURN_TO_ROOM = f"""
wait 2.5
tap {MATRIX_CLOSE}
wait 0.5
tap CanvasRoot/Canvas/StartPanel/BG/Start
wait 3
"""


def saving_script(rng):
    lines = [RETURN_TO_ROOM]
    dressed = False
    for _ in range(40):
        pick = rng.random()
        if pick >= 0.8 and dressed:
            pick = 0.0  # the book window's close is only there on the first dress screen
        if pick < 0.5:
            lines.append(f"tap {ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem")
            lines.append("focus lost\nfocus gained\nframes 2")
        elif pick < 0.8:
            lines.append(f"tap {ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem/InputField")
            lines.append(f"type {rng.choice(['Mia', 'Zoe', 'Ann'])}\nkey Return\nframes 2")
        else:
            lines.append(f"tap {ROOM}/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/AddBG/Add")
            lines.append("wait 3")
            lines.append(f"tap {BOOK_CLOSE}\nwait 0.5")
            lines.append("tap CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save")
            dressed = True
            lines.append("wait 3")
    lines.append("quit")
    return "\n".join(lines) + "\n"


FINAL = RETURN_TO_ROOM + f"""
expect {ROOM}/Content/RoomRole
quit
"""


def run(atelier, data, script_text, work, timeout=None):
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    cmd = [atelier, "--headless", "--data-dir", data, "--pictures-dir", os.path.join(work, "pictures"),
           "--seed", "7", "--lang", "en", "--script", script]
    proc = subprocess.Popen(cmd, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if timeout is None:
        return proc.wait()
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        return None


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


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--atelier", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--kills", type=int, default=30)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--max-delay", type=float, default=8.0, help="longest wait before a kill, seconds")
    args = ap.parse_args()
    args.atelier = os.path.abspath(args.atelier)

    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    print(f"kill_soak: seed {seed}, {args.kills} kills")
    shutil.rmtree(args.work, ignore_errors=True)
    data = os.path.join(args.work, "data")
    os.makedirs(data)
    os.makedirs(os.path.join(args.work, "pictures"))

    if run(args.atelier, data, FIRST_GAME, args.work) != 0:
        print("kill_soak: the first game did not finish")
        return 1
    killed = 0
    for n in range(args.kills):
        delay = rng.uniform(0.2, args.max_delay)
        if run(args.atelier, data, saving_script(rng), args.work, timeout=delay) is None:
            killed += 1
        problems = check(data)
        if problems:
            print(f"kill_soak: after kill {n + 1} (at {delay:.2f} s, seed {seed}):")
            for p in problems:
                print("  " + p)
            return 1
    print(f"kill_soak: {killed} of {args.kills} runs were killed mid-run; every file sound")
    if run(args.atelier, data, FINAL, args.work) != 0:
        print("kill_soak: the game did not start into the room with the doll after the kills")
        return 1
    print("kill_soak: the game restarts into the room")
    return 0


if __name__ == "__main__":
    sys.exit(main())

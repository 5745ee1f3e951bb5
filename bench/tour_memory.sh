#!/bin/bash
# Peak resident memory of the headless tour (a first game from the title to a picture of
# the room), as the kernel counts it for the whole process, and what is resident after each
# of the tour's shots (stopped there for the reading): all, anonymous (heap, pictures) and
# file pages (the program and its shared libraries).
#   bash bench/tour_memory.sh [build dir, default build/release] [--maps SHOT]
# --maps SHOT also lists the largest mappings after that shot (say 02_title.png).
set -euo pipefail
build=$(realpath "${1:-build/release}")
maps=""
[ "${2:-}" = --maps ] && maps="${3:-}"
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy python3 - "$build/atelier" "$work" "$src/assets/scripts/tour.txt" "$maps" <<'PY'
import collections, os, re, resource, signal, subprocess, sys, threading, time
game, work, script, maps = sys.argv[1:]

def rollup(pid):
    kb = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            m = re.match(r"(\w+):\s+(\d+) kB", line)
            if m: kb[m.group(1)] = int(m.group(2))
    return kb["Rss"] / 1024, kb["Anonymous"] / 1024, (kb["Rss"] - kb["Anonymous"]) / 1024

def largest(pid, n=15):
    rss, name = collections.Counter(), None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = re.match(r"[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)", line)
            if head: name = os.path.basename(head.group(1)) or "[anonymous]"
            elif line.startswith("Rss:"): rss[name] += int(line.split()[1]) / 1024
    for name, mb in rss.most_common(n): print(f"    {mb:7.1f} MB  {name}")

run = subprocess.Popen([game] + (["--assets", os.environ["TOUR_ASSETS"]] if os.environ.get("TOUR_ASSETS") else []) + ["--headless", "--verbose", "--seed", "7", "--lang", "en", "--data-dir", work + "/data",
                        "--pictures-dir", work + "/pictures", "--script", script],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
# Where the peak is: resident size read every millisecond, with the last shot before it.
last, top = ["start"], [0.0, ""]
def sample():
    try:
        while run.poll() is None:
            with open(f"/proc/{run.pid}/statm") as f:
                mb = int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20
            if mb > top[0]: top[:] = [mb, last[0]]
            time.sleep(0.001)
    except OSError:
        pass
threading.Thread(target=sample, daemon=True).start()
print(f"{'after':24} {'RSS':>8} {'anon':>8} {'files':>8}  (MB)")
for line in run.stderr:
    m = re.search(r"shot: (\S+)", line)
    if not m: continue
    last[0] = m.group(1)
    os.kill(run.pid, signal.SIGSTOP)
    try:
        rss, anon, files = rollup(run.pid)
        print(f"{m.group(1):24} {rss:8.1f} {anon:8.1f} {files:8.1f}")
        if m.group(1) == maps: largest(run.pid)
    finally:
        os.kill(run.pid, signal.SIGCONT)
code = run.wait()
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"headless tour: peak RSS {peak:.1f} MB (exit {code}); sampled peak {top[0]:.1f} MB after {top[1]}")
PY

#!/bin/bash
# Peak resident memory of the headless tour (a first game from the title to a picture of
# the room), as the kernel counts it for the whole process.
#   bash bench/tour_memory.sh [build dir, default build/release]
set -euo pipefail
build=$(realpath "${1:-build/release}")
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy python3 - "$build/atelier" "$work" "$src/assets/scripts/tour.txt" <<'PY'
import resource, subprocess, sys
game, work, script = sys.argv[1:]
run = subprocess.run([game, "--headless", "--seed", "7", "--lang", "en", "--data-dir", work + "/data",
                      "--pictures-dir", work + "/pictures", "--script", script],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"headless tour: peak RSS {peak:.1f} MB (exit {run.returncode})")
PY

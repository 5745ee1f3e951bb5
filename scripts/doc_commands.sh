#!/usr/bin/env bash
# Runs every command block of README.md and docs/*.md as written, from the top of the
# repository, without a display, so no documented command rots. Blocks CI runs as steps of
# its own are named in ELSEWHERE; a count too long for CI is cut in SHORTER. ATELIER_JOBS
# limits the parallel compile jobs of every script (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
unset DISPLAY WAYLAND_DISPLAY
python3 - "$@" <<'PY'
import pathlib, re, subprocess, sys

ELSEWHERE = {
    "bash scripts/test.sh": ".ci/run",
    "bash scripts/package.sh": ".ci/run",
    "bash scripts/fuzz.sh 30": ".ci/run",
    # A server runs until stopped; the test command's `web.sh test` builds and plays the same site.
    "bash scripts/web.sh serve": "scripts/test.sh (web.sh test)",
}
SHORTER = {"--kills 1000": "--kills 5"}

docs = [pathlib.Path("README.md")] + sorted(pathlib.Path("docs").glob("*.md"))
ran = 0
for doc in docs:
    lines = doc.read_text(encoding="utf-8").splitlines()
    blocks, current, prev_blank = [], [], True
    for line in lines + [""]:
        if line.startswith("    ") and (current or prev_blank):
            current.append(line[4:])
        elif current:
            blocks.append("\n".join(current))
            current = []
        prev_blank = line.strip() == ""
    for block in blocks:
        if block in ELSEWHERE:
            print(f"== {doc}: {block}  (run by {ELSEWHERE[block]})", flush=True)
            continue
        command = block
        for long, short in SHORTER.items():
            command = command.replace(long, short)
        print(f"== {doc}:\n{command}", flush=True)
        result = subprocess.run(["bash", "-euo", "pipefail", "-c", command])
        if result.returncode != 0:
            sys.exit(f"FAILED ({result.returncode}): the block above in {doc}")
        ran += 1
print(f"doc commands: {ran} blocks ran")
PY

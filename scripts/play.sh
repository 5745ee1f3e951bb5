#!/usr/bin/env bash
# Sets up the machine, builds the game (alone: no tests, no benchmarks) and plays it: a window
# where there is a display, otherwise a headless tour that writes screenshots and prints where
# they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
cmake -S . -B build/plain -DATELIER_BUILD_TESTS=OFF
cmake --build build/plain -j "${ATELIER_JOBS:-$(nproc)}"
exec ./build/plain/atelier "$@"

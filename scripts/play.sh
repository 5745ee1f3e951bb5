#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it: a window where there is a display,
# otherwise a headless tour that writes screenshots and prints where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/atelier "$@"

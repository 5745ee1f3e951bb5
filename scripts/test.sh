#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset="${ATELIER_TEST_PRESET:-asan}"
cmake --preset "$preset"
cmake --build --preset "$preset" -j "${ATELIER_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks in system libraries (fontconfig, SDL drivers) are not ours to fix.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
ctest --preset "$preset" -j "${ATELIER_JOBS:-$(nproc)}"
# The browser build, played as a phone in headless Chromium (its game files from this build).
# Only a source package missing from the Debian mirror lets it pass without running (said loudly).
ATELIER_WEB_MISSING_SOURCES_OK=1 ATELIER_WEB_HOST_BUILD="build/$preset" bash scripts/web.sh test

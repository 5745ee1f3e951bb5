#!/bin/bash
# CPU use of an idle window: a returning player's room in a real window under Xvfb, left
# alone (IDLE_RATE=1: under the rate prompt, which a first visit to the room shows). Prints the share of one core the game used over the measured seconds, and the X
# server's (which copies what the game sends to the screen).
#   bash bench/idle_window.sh [build dir, default build/release] [seconds, default 10]
set -euo pipefail
build=$(realpath "${1:-build/release}")
seconds=${2:-10}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill "$game" 2>/dev/null || true; rm -rf "$work"' EXIT
# A furnished room first: the room tour, headless, in its own data dir.
(cd "$work" && "$build/atelier" --headless --data-dir "$work/data" --pictures-dir "$work/pictures" \
    --script "$src/tests/e2e/room_tour.txt" >/dev/null 2>&1)
# The prompt comes once per install: marked as not shown yet, the room asks again.
if [ -n "${IDLE_RATE:-}" ]; then sqlite3 "$work/data/prefs.sqlite3" "UPDATE prefs SET value = 1 WHERE key = 'Saved'"; fi
export DISPLAY=:$((90 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$game" "$xvfb" 2>/dev/null || true; wait "$game" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
SDL_AUDIODRIVER=dummy "$build/atelier" --data-dir "$work/data" --pictures-dir "$work/pictures" --window 540x960 >/dev/null 2>&1 &
game=$!
sleep 4
# Close the cross-promotion window and the welcome panel ("Not today"), then Start: the
# room opens.
win=$(xdotool search --sync --name Atelier | head -1)
xdotool mousemove --window "$win" 465 250 click 1
sleep 1
xdotool mousemove --window "$win" 164 764 click 1
sleep 1
xdotool mousemove --window "$win" 270 645 click 1
sleep 6
# IDLE_FRAMES=dir keeps 40 pictures of the window's top left corner (the menu's buttons), taken
# one after the other before the measured seconds, to see what moves.
if [ -n "${IDLE_FRAMES:-}" ]; then
    mkdir -p "$IDLE_FRAMES"
    for i in $(seq -w 1 40); do xwd -id "$win" -silent | convert xwd:- -crop 90x240+0+0 "$IDLE_FRAMES/$i.png"; done
fi
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(ticks "$game")
xbefore=$(ticks "$xvfb")
sleep "$seconds"
after=$(ticks "$game")
xafter=$(ticks "$xvfb")
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v x=$((xafter - xbefore)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle room'"${IDLE_RATE:+ under the rate prompt}"': %.1f %% of one core over %d s (the X server: %.1f %%)\n", 100 * t / hz / s, s, 100 * x / hz / s }'
grep VmRSS "/proc/$game/status" | awk '{ printf "the game'"'"'s RSS: %.1f MB\n", $2 / 1024 }'
# IDLE_SHOT=file.png keeps a picture of the screen, to see what was measured.
if [ -n "${IDLE_SHOT:-}" ]; then xwd -root -silent | convert xwd:- "$IDLE_SHOT"; fi

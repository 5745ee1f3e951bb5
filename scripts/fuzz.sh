#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the whole game instrumented, ASan + UBSan) into
# build/fuzz/ and runs each one on a copy of its seeds for SECONDS (default 30), all side by
# side. Exits non-zero when a target finds a crash, a leak or a time-out.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
bash scripts/setup.sh
# Warnings fail the build: this is the clang build CI runs.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DATELIER_FUZZ=ON -DATELIER_BUILD_TESTS=OFF -DATELIER_BUILD_BENCH=OFF
cmake --build build/fuzz -j "${ATELIER_JOBS:-$(nproc)}"
work="build/fuzz/runs"
rm -rf "$work"
mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
pids=()
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  mkdir -p "$work/$name/found"
  cp -r "$corpus" "$work/$name/corpus"
  max_len=""
  case "$name" in bundle|view_template) max_len="-max_len=65536" ;; esac
  (cd "$work/$name/found" && exec "../../../fuzz/fuzz_$name" ../corpus $max_len \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     > ../log.txt 2>&1) &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  pid="${entry%%:*}" name="${entry#*:}"
  if wait "$pid"; then
    echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log.txt" | grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz_$name FAILED; its log:"
    tail -40 "$work/$name/log.txt"
    failed=1
  fi
done
exit "$failed"

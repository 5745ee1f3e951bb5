#!/usr/bin/env bash
# The browser version of the game.
#   bash scripts/web.sh build                 writes the site into build/web/site/
#   bash scripts/web.sh serve [--host ADDR] [--port N]
#                                             builds, then serves it (127.0.0.1:8080)
#   bash scripts/web.sh test                  builds, then plays it in headless Chromium as a
#                                             phone (screenshots in build/web/test-out/)
# The libraries come from scripts/web-deps.sh (cached outside the clone); the game's files
# are made by a host build (ATELIER_WEB_HOST_BUILD, default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}"

build() {
  bash scripts/setup.sh >&2
  local deps host rc=0
  deps=$(bash scripts/web-deps.sh | tail -1) || rc=$?
  if [ "$rc" -eq 3 ] && [ "${ATELIER_WEB_MISSING_SOURCES_OK:-0}" = 1 ]; then
    echo "web: SKIPPED: the browser build and its tests did not run (a Debian source package is missing from the mirror; see above)" >&2
    exit 0
  fi
  [ "$rc" -eq 0 ] || exit "$rc"
  host="${ATELIER_WEB_HOST_BUILD:-build/release}"
  if [ ! -f "$host/CMakeCache.txt" ]; then
    if [ "$host" = build/release ]; then cmake --preset release >&2
    else echo "web: no host build in $host" >&2; exit 2; fi
  fi
  cmake --build "$host" --target atelier_assets atelier_scripts -j "${JOBS:-${ATELIER_JOBS:-$(nproc)}}" >&2
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DATELIER_WEB_DEPS="$deps" -DATELIER_WEB_ASSETS="$root/$host/assets" >&2
  cmake --build build/web -j "${JOBS:-${ATELIER_JOBS:-$(nproc)}}" >&2
  # Served compressed: the files are compressed once here.
  for f in build/web/site/*.{js,wasm,data,html}; do
    [ -f "$f" ] || continue
    if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -k -f "$f"; fi
  done
  echo "web: site in $root/build/web/site" >&2
}

# The tests' driver goes into the build folder, never globally.
node_modules() {
  local dir=build/web/node
  mkdir -p "$dir"
  if ! cmp -s tests/web/package.json "$dir/package.json" || [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    cp tests/web/package.json "$dir/package.json"
    (cd "$dir" && npm install --no-audit --no-fund --loglevel=error >&2)
  fi
}

case "${1:-}" in
  build) build ;;
  test)
    build
    node_modules
    node tests/web/phone_test.mjs --site build/web/site --out build/web/test-out --modules build/web/node
    ;;
  serve)
    shift
    host=127.0.0.1 port=8080
    while [ $# -gt 0 ]; do
      case "$1" in
        --host) host="$2"; shift 2 ;;
        --port) port="$2"; shift 2 ;;
        *) echo "web: unknown option $1" >&2; exit 2 ;;
      esac
    done
    build
    exec python3 scripts/web_serve.py --dir build/web/site --host "$host" --port "$port"
    ;;
  *) echo "usage: bash scripts/web.sh build | test | serve [--host ADDR] [--port N]" >&2; exit 2 ;;
esac

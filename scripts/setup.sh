#!/usr/bin/env bash
# Installs the Debian packages the game needs. `setup.sh play`: what building and playing the
# game needs; `setup.sh` (or `setup.sh all`): that and the tests, the fuzz build and the package.
set -euo pipefail

PLAY=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libunibreak-dev libfribidi-dev libpixman-1-dev
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev libpng-dev zlib1g-dev libdeflate-dev
  librsvg2-dev libcairo2-dev
  libspdlog-dev libfmt-dev libcli11-dev
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-cjk fonts-noto-color-emoji
  libwebkit2gtk-4.1-dev libx11-dev
)
DEVELOP=(
  git clang
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev libssl-dev
  xvfb xauth xdotool sqlite3
  desktop-file-utils appstream dpkg-dev file lintian man-db
  # The browser build and its tests: Emscripten, the host tools of the libraries' own builds
  # (SQLite makes its amalgamation with tclsh), a browser to test in.
  emscripten tcl chromium
)
# npm comes with some Node.js packagings; Debian's own only where there is none.
command -v npm >/dev/null 2>&1 || DEVELOP+=(npm)

case "${1:-all}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  all) PACKAGES=("${PLAY[@]}" "${DEVELOP[@]}") ;;
  *) echo "usage: setup.sh [play|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

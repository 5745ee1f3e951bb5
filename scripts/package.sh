#!/usr/bin/env bash
# Builds the Debian packages as a distribution would (its hardening flags from dpkg-buildflags,
# the game alone) into build/package/, then checks them with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# The prefix is /usr from the start, so the web view module lands in the multiarch folder.
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATELIER_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build build/package -j "${ATELIER_JOBS:-$(nproc)}"
rm -f build/package/*.deb build/package/*.ddeb
(cd build/package && cpack -G DEB)
ls build/package/*.deb
lintian --fail-on error,warning build/package/*.deb

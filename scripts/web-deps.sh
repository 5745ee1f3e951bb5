#!/usr/bin/env bash
# Builds the C/C++ libraries of the browser build with Emscripten from Debian's own source
# packages, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/atelier/web-deps/<key>/{include,lib}
# <key> names the compiler and every source version, so a second build only builds the game
# and a Debian update rebuilds them. apt runs with a private configuration (its own source
# list with deb-src entries, lists and cache folders); the machine's apt set-up is not touched.
# Emscripten's "ports" are never used: they download from outside Debian.
# Prints the prefix on its last line of stdout; everything else goes to stderr. Exits 3 when
# a source package cannot be had from the mirror (nothing of ours is at fault then).
set -euo pipefail

say() { echo "web-deps: $*" >&2; }

CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/atelier/web-deps"
APT_DIR="$CACHE_ROOT/apt"
JOBS="${JOBS:-${ATELIER_JOBS:-$(nproc)}}"
SUITE="${ATELIER_WEB_DEPS_SUITE:-bookworm}"
SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype harfbuzz libpng1.6 zlib libzip sqlite3 fribidi libunibreak)
# Packages taken from another suite's source package: the mirror no longer serves bookworm's
# libunibreak 1.1 files. The browser build links its libraries statically, so a newer release
# of one of them needs nothing else from that suite.
declare -A SUITE_OF=([libunibreak]=trixie)
suite_of() { echo "${SUITE_OF[$1]:-$SUITE}"; }

# Debian's emcc runs node tools that need Debian's node modules (acorn), whatever node is first on PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
command -v emcc >/dev/null || { say "emcc not found (apt-get install emscripten; scripts/setup.sh does)"; exit 2; }

# One private apt set-up per suite (its source list, lists and cache), so each package is
# fetched from exactly its suite and that suite's security updates; the machine's apt is not
# touched. apt checks each suite's signed Release file against Debian's archive keyring and
# every fetched file against the checksums in it, as for the machine's own sources.
apt_in() {  # suite apt-get arguments...
  local d="$APT_DIR/$1"; shift
  apt-get -o "Dir::Etc::sourcelist=$d/sources.list" -o "Dir::Etc::sourceparts=$d/parts" \
    -o "Dir::Etc::preferencesparts=$d/prefs" -o "Dir::State::Lists=$d/lists" -o "Dir::Cache=$d/cache" \
    -o "APT::Sandbox::User=$(id -un)" "$@"
}
apt_setup() {  # suite
  local d="$APT_DIR/$1"
  mkdir -p "$d/lists/partial" "$d/cache/archives/partial" "$d/parts" "$d/prefs"
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/%s %s main\n' \
    debian "$1" debian-security "$1-security" > "$d/sources.list"
  # The source lists are refreshed once a day; without the network the old ones do.
  local stamp="$d/lists/.updated"
  if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ]; then
    if apt_in "$1" -qq update >&2; then touch "$stamp"
    else say "cannot refresh the $1 source lists; using what is there"; fi
  fi
}
declare -A SUITES_USED=()
for s in "${SOURCES[@]}"; do SUITES_USED[$(suite_of "$s")]=1; done
for su in "${!SUITES_USED[@]}"; do apt_setup "$su"; done
for s in "${SOURCES[@]}"; do
  [ "$(suite_of "$s")" = "$SUITE" ] || say "$s: from $(suite_of "$s")'s source package, not $SUITE's"
done

# Which versions apt would fetch now: the .dsc names carry them.
declare -A VERSION
for s in "${SOURCES[@]}"; do
  dsc=$(apt_in "$(suite_of "$s")" -qq source --print-uris "$s" | awk '{print $2}' | grep '\.dsc$' | head -1)
  [ -n "$dsc" ] || { say "no source package $s in the private $(suite_of "$s") source list"; exit 2; }
  v=${dsc%.dsc}; VERSION[$s]=${v#*_}
done
emver=$(emcc --version | head -1 | sed -E 's/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/')
# Bumped whenever a library below is built differently.
recipe=r4
key="em$emver-sdl${VERSION[libsdl2]}-$(for s in "${SOURCES[@]}"; do echo "$s=${VERSION[$s]}"; done | sha256sum | cut -c1-12)-$recipe"
key=${key//[^A-Za-z0-9._=+-]/_}
PREFIX="$CACHE_ROOT/$key"

if [ -f "$PREFIX/.complete" ]; then
  say "cached: $PREFIX"
  echo "$PREFIX"
  exit 0
fi

# One build at a time; what an interrupted one left is thrown away.
exec 9>"$CACHE_ROOT/.lock"
flock 9
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi
say "building into $PREFIX"
WORK="$CACHE_ROOT/work-$key"
# Another key's leftovers go; this key's finished steps are kept (a stamp each).
for d in "$CACHE_ROOT"/work-* "$CACHE_ROOT"/*.partial; do
  [ -e "$d" ] && [ "$d" != "$WORK" ] && [ "$d" != "$PREFIX.partial" ] && rm -rf "$d"
done
mkdir -p "$WORK" "$PREFIX.partial/include" "$PREFIX.partial/lib"
P="$PREFIX.partial"
cd "$WORK"
if [ ! -f "$WORK/.sources" ]; then
  : > "$WORK/apt-source.log"
  for su in "${!SUITES_USED[@]}"; do
    pkgs=()
    for s in "${SOURCES[@]}"; do [ "$(suite_of "$s")" = "$su" ] && pkgs+=("$s"); done
    if ! apt_in "$su" -qq source "${pkgs[@]}" >>"$WORK/apt-source.log" 2>&1; then
      grep -E '^(E|W):' "$WORK/apt-source.log" >&2 || cat "$WORK/apt-source.log" >&2
      say "a source package of $su could not be fetched from the Debian mirror"
      exit 3
    fi
  done
  touch "$WORK/.sources"
fi
done_step() { [ -f "$WORK/.done-$1" ]; }
dir_of() { find "$WORK" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

CFLAGS_COMMON="-O2"
CMAKE_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P"
  -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DCMAKE_CXX_FLAGS="$CFLAGS_COMMON"
  -DCMAKE_EXE_LINKER_FLAGS=-O0)  # configure checks link a program each: faster unoptimised
cmake_lib() {  # name srcdir [cmake args...]
  local name=$1 src=$2; shift 2
  done_step "$name" && return
  say "$name"
  emcmake cmake -S "$src" -B "$WORK/build-$name" "${CMAKE_COMMON[@]}" "$@" >"$WORK/$name.log" 2>&1 &&
    cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 || {
      tail -40 "$WORK/$name.log" >&2; say "$name failed (log: $WORK/$name.log)"; exit 1; }
  touch "$WORK/.done-$name"
}
# A few files compiled straight into an archive, for libraries whose own build would pull in
# what the browser lacks (dynamic loading, host tools).
archive() {  # name output.a flags... -- files...
  local name=$1 out=$2; shift 2
  local flags=() files=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  files=("$@")
  done_step "$name" && return
  say "$name"
  mkdir -p "$WORK/obj-$name"
  local objs=()
  for f in "${files[@]}"; do
    local o="$WORK/obj-$name/$(basename "${f%.*}").o"
    objs+=("$o")
    emcc $CFLAGS_COMMON "${flags[@]}" -c "$f" -o "$o" >>"$WORK/$name.log" 2>&1 &
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  done
  wait || true
  for o in "${objs[@]}"; do [ -f "$o" ] || { tail -40 "$WORK/$name.log" >&2; say "$name failed"; exit 1; }; done
  emar rcs "$P/lib/$out" "${objs[@]}"
  touch "$WORK/.done-$name"
}

zl=$(dir_of zlib)
archive zlib libz.a -DHAVE_UNISTD_H -DHAVE_STDARG_H -- \
  "$zl"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$zl/zlib.h" "$zl/zconf.h" "$P/include/"
cmake_lib libpng "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$P" -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
cmake_lib freetype "$(dir_of freetype)" -DHAVE_UNISTD_H=1 -DHAVE_FCNTL_H=1 -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include" \
  -DPNG_LIBRARY="$P/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$P/include"
hb=$(dir_of harfbuzz)
archive harfbuzz libharfbuzz.a -DHAVE_FREETYPE=1 -DHB_NO_MT -I"$P/include/freetype2" -I"$hb/src" -- "$hb/src/harfbuzz.cc"
mkdir -p "$P/include/harfbuzz"; cp "$hb"/src/hb.h "$hb"/src/hb-*.h "$P/include/harfbuzz/"
cmake_lib sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
cmake_lib libzip "$(dir_of libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_SIZE_T=4 -DHAVE_SIZEOF_SIZE_T=TRUE -DHAVE_MKSTEMP=1 \
  -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
SDL_INC="-I$P/include/SDL2"
ttf=$(dir_of libsdl2-ttf)
archive sdl2_ttf libSDL2_ttf.a -DTTF_USE_HARFBUZZ=1 $SDL_INC -I"$P/include/freetype2" -I"$P/include/harfbuzz" -- "$ttf/SDL_ttf.c"
cp "$ttf/SDL_ttf.h" "$P/include/SDL2/"
img=$(dir_of libsdl2-image)
# Every format's file, so the ones left out answer "not supported" instead of being missing.
archive sdl2_image libSDL2_image.a -DLOAD_PNG -DLOAD_BMP $SDL_INC -I"$P/include" -- "$img"/IMG.c \
  "$img"/IMG_{avif,bmp,gif,jpg,jxl,lbm,pcx,png,pnm,qoi,stb,svg,tga,tif,webp,xcf,xpm,xv}.c
cp "$img/SDL_image.h" "$P/include/SDL2/"
# The shipped music is WAV, which SDL_mixer reads itself: no codec library is needed.
mix=$(dir_of libsdl2-mixer)
archive sdl2_mixer libSDL2_mixer.a -DMUSIC_WAV $SDL_INC -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" -- \
  "$mix"/src/*.c "$mix"/src/codecs/{music_wav,load_aiff,load_voc,mp3utils}.c
cp "$mix/include/SDL_mixer.h" "$P/include/SDL2/"
# The amalgamation is made by SQLite's own build on the host (tclsh), then compiled for the browser.
sq=$(dir_of sqlite3)
[ -f "$sq/sqlite3.c" ] || (say "sqlite (amalgamation)"; cd "$sq" && ./configure --disable-tcl >"$WORK/sqlite-configure.log" 2>&1 && make -j "$JOBS" sqlite3.c sqlite3.h >>"$WORK/sqlite-configure.log" 2>&1) || {
  tail -20 "$WORK/sqlite-configure.log" >&2; say "sqlite amalgamation failed"; exit 1; }
archive sqlite libsqlite3.a -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$sq/sqlite3.c"
cp "$sq/sqlite3.h" "$P/include/"

# FriBidi's tables come generated in its tarball; only its configuration header is made here.
fb=$(dir_of fribidi)
mkdir -p "$WORK/fribidi-config" "$P/include/fribidi"
fbver=${VERSION[fribidi]%%-*}
sed -e "s/@configure_input@/made by web-deps.sh/; s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/" \
    -e "s/@PACKAGE_BUGREPORT@//; s/@FRIBIDI_VERSION@/$fbver/; s/@FRIBIDI_MAJOR_VERSION@/${fbver%%.*}/" \
    -e "s/@FRIBIDI_MINOR_VERSION@/$(echo "$fbver" | cut -d. -f2)/; s/@FRIBIDI_MICRO_VERSION@/$(echo "$fbver" | cut -d. -f3)/" \
    -e "s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/; s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//" \
    "$fb/lib/fribidi-config.h.in" > "$WORK/fribidi-config/fribidi-config.h"
printf '#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n#define HAVE_STRINGIZE 1\n#define STDC_HEADERS 1\n' > "$WORK/fribidi-config/config.h"
archive fribidi libfribidi.a -DHAVE_CONFIG_H -DFRIBIDI_BUILD -I"$WORK/fribidi-config" -I"$fb/lib" -- "$fb"/lib/*.c
cp "$fb"/lib/fribidi*.h "$WORK/fribidi-config/fribidi-config.h" "$P/include/fribidi/"
ub=$(dir_of libunibreak)
archive libunibreak libunibreak.a -I"$ub/src" -- $(ls "$ub"/src/*.c | grep -v -E '/(filter_dup|test_|tests[.]c)')
cp "$ub"/src/*.h "$P/include/"

# Which sources went in, for anyone who looks.
for s in "${SOURCES[@]}"; do echo "$s ${VERSION[$s]}"; done > "$P/VERSIONS"
echo "emscripten $emver" >> "$P/VERSIONS"
touch "$P/.complete"
rm -rf "$PREFIX"
mv "$P" "$PREFIX"
cd /
rm -rf "$WORK"
say "done: $PREFIX"
echo "$PREFIX"

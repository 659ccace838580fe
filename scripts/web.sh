#!/usr/bin/env bash
# The browser build. Installs what is missing (emscripten, chromium, the Debian source packages
# of the libraries, the browser-test driver), builds those libraries for WebAssembly once into a
# cache outside the checkout, builds the game into build-web/ and serves it on 127.0.0.1.
#
# Usage: scripts/web.sh [--port N] [--build-only | --test | --bench] [--no-install]
#   --port N        serve on 127.0.0.1:N (default 8080)
#   --build-only    build and stop
#   --test          build, then run the browser tests (they need the native build in build/)
#   --bench         build, then measure the browser build's figures (bench/web_bench.cjs)
#   --no-install    do not install packages; fail when something is missing
# STOMPIX_WEB_CACHE overrides the library cache (default ${XDG_CACHE_HOME:-~/.cache}/stompix-web).
# STOMPIX_JOBS sets the number of parallel compile jobs (default: the cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port=8080
serve=1
test=0
bench=0
install=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) serve=0; shift ;;
    --test) serve=0; test=1; shift ;;
    --bench) serve=0; bench=1; shift ;;
    --no-install) install=0; shift ;;
    -h|--help) sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
jobs="${STOMPIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cache="${STOMPIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stompix-web}"

log() { echo "web: $*"; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# --- packages ------------------------------------------------------------------------------
# The native set first (headers such as nlohmann-json and glm are shared with the browser build).
if [ "$install" = 1 ]; then
  bash "$root/scripts/setup.sh"
  wanted=(emscripten chromium tcl xz-utils)
  command -v node >/dev/null 2>&1 || wanted+=(nodejs)
  command -v npm >/dev/null 2>&1 || wanted+=(npm)
  missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi
for tool in emcc em++ emcmake node npm chromium tclsh; do
  command -v "$tool" >/dev/null 2>&1 || { echo "web.sh: $tool is missing (run without --no-install)" >&2; exit 1; }
done
# Debian's emscripten runs its JavaScript tools with the node modules Debian packages (acorn);
# a node from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emver="$(cat "$(dirname "$(readlink -f "$(command -v emcc)")")/emscripten-version.txt" 2>/dev/null ||
         emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
emver="${emver//\"/}"

# --- library sources -----------------------------------------------------------------------
# Fetched with apt's own client from Debian's deb-src archive, through a private list so the
# system's apt configuration stays untouched.
lib_revision=1 # bump when a recipe below changes
prefix="$cache/emscripten-$emver/r$lib_revision"
srcdir="$cache/sources"
aptdir="$cache/apt"
mkdir -p "$prefix/lib" "$prefix/include" "$srcdir"

apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
             -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache")
fetch_sources() {
  local wanted=() pkg
  for pkg in "$@"; do
    compgen -G "$srcdir/${pkg}_*.dsc" >/dev/null || wanted+=("$pkg")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  if [ ! -f "$aptdir/lists.stamp" ]; then
    mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
    local listed=0 f
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$f" >"$aptdir/sources.list.d/$(basename "$f")"
      listed=1
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$aptdir/sources.list.d/system.list"
      [ -s "$aptdir/sources.list.d/system.list" ] && listed=1
    fi
    [ "$listed" = 1 ] || { echo "web.sh: no apt sources found to derive deb-src from" >&2; exit 1; }
    log "reading Debian's source package lists"
    apt-get -q "${apt_private[@]}" update >/dev/null
    touch "$aptdir/lists.stamp"
  fi
  log "downloading source packages ${wanted[*]}"
  # As root apt warns that its sandbox user cannot write here; the download works all the same.
  (cd "$srcdir" && apt-get -q "${apt_private[@]}" source --download-only "${wanted[@]}" 2>&1 |
     grep -v -e 'unsandboxed as root' -e '^Get:' -e '^Reading' -e '^NOTICE' -e 'git clone' -e '^Need to' || true)
  for pkg in "${wanted[@]}"; do
    compgen -G "$srcdir/${pkg}_*.dsc" >/dev/null || { echo "web.sh: source package $pkg could not be downloaded" >&2; exit 1; }
  done
}

# Unpacks the upstream tarball of a source package into a fresh folder and prints that folder.
unpack() {
  local pkg="$1" work="$2" tarball
  tarball="$(ls "$srcdir/${pkg}"_*.orig.tar.* | head -n 1)"
  rm -rf "$work" && mkdir -p "$work"
  tar -xf "$tarball" -C "$work"
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_bullet() {
  [ -f "$prefix/lib/libBulletDynamics.a" ] && return 0
  fetch_sources bullet
  log "building Bullet for WebAssembly"
  local src; src="$(unpack bullet "$cache/work/bullet")"
  emcmake cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=OFF >/dev/null
  cmake --build "$src/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$src/build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  rm -rf "$cache/work/bullet"
}

build_sdl2() {
  [ -f "$prefix/lib/libSDL2.a" ] && return 0
  fetch_sources libsdl2
  log "building SDL2 for WebAssembly (its configuration step takes a few minutes)"
  local src; src="$(unpack libsdl2 "$cache/work/sdl2")"
  emcmake cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF "-DCMAKE_INSTALL_PREFIX=$prefix" >/dev/null
  cmake --build "$src/build" -j "$jobs" >/dev/null
  cmake --install "$src/build" >/dev/null
  rm -rf "$cache/work/sdl2"
}

build_sqlite() {
  [ -f "$prefix/lib/libsqlite3.a" ] && return 0
  fetch_sources sqlite3
  log "building SQLite for WebAssembly"
  local src; src="$(unpack sqlite3 "$cache/work/sqlite3")"
  # The source tree makes its single-file form with a native build of its own tools.
  (mkdir -p "$src/native" && cd "$src/native" && ../configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  emcc -O2 -c "$src/native/sqlite3.c" -o "$src/native/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$src/native/sqlite3.o"
  cp "$src/native/sqlite3.h" "$src/native/sqlite3ext.h" "$prefix/include/"
  rm -rf "$cache/work/sqlite3"
}

build_imgui() {
  [ -f "$prefix/lib/libimgui.a" ] && return 0
  fetch_sources imgui
  log "building Dear ImGui for WebAssembly"
  local src; src="$(unpack imgui "$cache/work/imgui")"
  local objs=() f
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp backends/imgui_impl_sdl.cpp \
           backends/imgui_impl_opengl3.cpp; do
    em++ -O2 -std=c++17 -c "$src/$f" -o "$src/$(basename "$f" .cpp).o" -I "$src" -I "$prefix/include/SDL2" \
      -DIMGUI_IMPL_OPENGL_ES3
    objs+=("$src/$(basename "$f" .cpp).o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
     "$src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
  rm -rf "$cache/work/imgui"
}

# Header-only libraries come from the native packages (the same versions on both builds).
link_headers() {
  local dir="$prefix/include/headers" h
  mkdir -p "$dir"
  for h in nlohmann glm CLI stb; do
    [ -e "/usr/include/$h" ] || { echo "web.sh: /usr/include/$h is missing (run scripts/setup.sh)" >&2; exit 1; }
    ln -sfn "/usr/include/$h" "$dir/$h"
  done
}

build_sdl2   # first: ImGui's SDL backend compiles against its headers
build_bullet
build_sqlite
build_imgui
link_headers
rm -rf "$cache/work"

# --- browser-test driver -------------------------------------------------------------------
node_dir="$cache/node"
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  log "installing puppeteer-core"
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error puppeteer-core@22 >/dev/null)
fi

# --- the game ------------------------------------------------------------------------------
dir="$root/build-web"
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release "-DSTOMPIX_WEB_PREFIX=$prefix" \
    "-DSTOMPIX_WEB_NODE_MODULES=$node_dir/node_modules" >/dev/null
else
  emcmake cmake -S "$root" -B "$dir" "-DSTOMPIX_WEB_PREFIX=$prefix" \
    "-DSTOMPIX_WEB_NODE_MODULES=$node_dir/node_modules" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
log "built $dir/page"

if [ "$test" = 1 ]; then
  # One file at a time: each drives a whole browser, and CI machines may have two cores.
  log "browser tests"
  NODE_PATH="$node_dir/node_modules" STOMPIX_WEB_BUILD="$dir" STOMPIX_NATIVE_BUILD="${STOMPIX_NATIVE_BUILD:-$root/build}" \
    node --test --test-concurrency=1 "$root/tests/web/"
fi

if [ "$bench" = 1 ]; then
  NODE_PATH="$node_dir/node_modules" STOMPIX_WEB_BUILD="$dir" STOMPIX_NATIVE_BUILD="${STOMPIX_NATIVE_BUILD:-$root/build}" \
    node "$root/bench/web_bench.cjs"
fi

if [ "$serve" = 1 ]; then
  exec node "$root/web/serve.js" --root "$dir/page" --port "$port"
fi

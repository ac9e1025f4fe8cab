#!/usr/bin/env bash
# Installs what the builds need: Debian packages, the zh_CN.UTF-8 locale, and the image
# libraries that have no mingw package, cross-built once into a cache outside the clone.
# Idempotent; a second run only checks.
# Usage: tools/bootstrap.sh [triple...]   (default i686-w64-mingw32); prints one prefix a line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive
CACHE=${MJ_DEPS_CACHE:-/var/cache/mahjong-client}
triples=("$@"); [ ${#triples[@]} -eq 0 ] && triples=(i686-w64-mingw32)

# xdotool: the mouse of the tests that play as a person does (X pointer moves and clicks);
# x11-utils: xev, the X client that the desktop hold test keeps ahead of the desktop.
# fonts-wine: Wine's own fonts (Marlett draws the caption buttons; a recommendation of wine
# that --no-install-recommends leaves out); fonts-arphic-uming: the Song font that stands
# in for 宋体 (bitmaps for 11-16 px, see tools/wine-fonts.conf), made into our own font by
# tools/make_song_font.py with python3-fonttools.
packages=(gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev nasm cmake ninja-build dpkg-dev make g++ clang libclang-rt-14-dev
  wine wine32:i386 wine64 xvfb xauth x11-apps x11-utils imagemagick fonts-wqy-zenhei fonts-arphic-uming fonts-wine locales
  googletest libgtest-dev libgmock-dev libbenchmark-dev libstb-dev zlib1g-dev python3
  dante-server tinyproxy libpam-pwdfile openssl sox libpixman-1-dev ccache clang-format
  libpng-dev libjpeg-dev libtiff-dev libopenjp2-7-dev libgif-dev libmng-dev liblua5.4-dev
  python3-pil python3-fonttools espeak-ng xdotool)

missing() {  # one dpkg-query for all: a second run only checks, and should be quick
  local p native
  native=$(dpkg --print-architecture)
  local -A installed=()
  while read -r p; do installed[${p%:$native}]=1; done < <(
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' 2>/dev/null | awk '$1 == "ii" { print $2 }')
  for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}

# The package installs run without the lock's descriptor: a service that a package starts
# would otherwise hold the lock for as long as it runs.
ensure_packages() {
  [ -z "$(missing)" ] && return 0
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq 9>&-
  apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null 9>&-
  apt-get install -y -qq fonts-wqy-zenhei >/dev/null 9>&-
}

ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$' && return 0
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
}

# deb-src entries derived from the machine's own deb entries, so that the source packages
# come from the same archive and release.
ensure_deb_src() {
  if apt-cache showsrc zlib 2>/dev/null | grep -q '^Version:'; then return 0; fi
  local f=/etc/apt/sources.list.d/mahjong-client-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN{RS="";ORS="\n\n"} /URIs: http[s]?:\/\/[^ ]*debian/ {sub(/Types: deb/,"Types: deb-src"); print}' \
      /etc/apt/sources.list.d/debian.sources > "$f"
  fi
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^[]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/mahjong-client-src.list || true
  fi
  apt-get update -qq 9>&-
}

# Versions of a source package, the pin first, then newest first.
versions_of() {
  local pkg=$1 pin=$2 list
  list=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u)
  [ -n "$pin" ] && echo "$pin"
  printf '%s\n' $list | python3 -c '
import sys, subprocess, functools
vs = [l.strip() for l in sys.stdin if l.strip()]
def cmp(a, b):
    if a == b: return 0
    return 1 if subprocess.call(["dpkg", "--compare-versions", a, "gt", b]) == 0 else -1
for v in sorted(vs, key=functools.cmp_to_key(cmp), reverse=True): print(v)'
}

# fetch <source package> <pin> → unpacked folder (with Debian's patches applied)
fetch_source() {
  local pkg=$1 pin=$2 v dir
  mkdir -p "$CACHE/src/$pkg"
  for v in $(versions_of "$pkg" "$pin" | awk '!seen[$0]++'); do
    dir=$(ls -d "$CACHE/src/$pkg"/*/ 2>/dev/null | head -n1 || true)
    [ -n "$dir" ] && { echo "${dir%/}"; return 0; }
    ( cd "$CACHE/src/$pkg" && apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1 ) || continue
    ( cd "$CACHE/src/$pkg" && dpkg-source --no-check -x ./*.dsc >/dev/null 2>&1 ) || continue
    dir=$(ls -d "$CACHE/src/$pkg"/*/ | head -n1)
    echo "${dir%/}"; return 0
  done
  echo "no source of $pkg could be fetched" >&2; return 1
}

cmake_cross() {  # <source dir> <build dir> [cmake args...]
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_LIBRARY=/usr/$TRIPLE/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$TRIPLE/include -Wno-dev "$@" \
    && cmake --build "$bld" && cmake --install "$bld"
}

build_dep() {  # <name> <source package> <pin> <builder>
  local name=$1 pkg=$2 pin=$3 builder=$4 src
  [ -f "$PREFIX/.done-$name" ] && return 0
  echo "bootstrap: cross-building $name for $TRIPLE" >&2
  src=$(fetch_source "$pkg" "$pin")
  local bld=$CACHE/build/$TRIPLE/$name
  rm -rf "$bld"; mkdir -p "$bld"
  "$builder" "$src" "$bld" >"$bld.log" 2>&1 || { tail -n 30 "$bld.log" >&2; return 1; }
  basename "$src" > "$PREFIX/.done-$name"
}

b_png()  { cmake_cross "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }
b_jpeg() { cmake_cross "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DCMAKE_SYSTEM_PROCESSOR=i686; }
b_tiff() { cmake_cross "$1" "$2" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
             -Dzstd=OFF -Dlzma=OFF -Dwebp=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF \
             -Djpeg=ON -Dzlib=ON -Dold-jpeg=OFF -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a"; }
b_openjp2() { cmake_cross "$1" "$2" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_TESTING=OFF; }
b_gif() {  # giflib has no CMake: its library sources are few.
  local f
  for f in dgif_lib egif_lib gifalloc gif_err gif_hash openbsd-reallocarray quantize; do
    $TRIPLE-gcc-posix -O2 -c "$1/$f.c" -o "$2/$f.o"
  done
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  $TRIPLE-ar rcs "$PREFIX/lib/libgif.a" "$2"/*.o
  cp "$1/gif_lib.h" "$PREFIX/include/"
}

b_mng() {  # libmng has no CMake either: all its sources, the default configuration (gamma only, JNG through libjpeg).
  local f
  for f in "$1"/libmng_*.c; do
    $TRIPLE-gcc-posix -O2 -include stdio.h -I"$1" -I"$PREFIX/include" -I/usr/$TRIPLE/include \
      -c "$f" -o "$2/$(basename "$f" .c).o" || return 1
  done
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  $TRIPLE-ar rcs "$PREFIX/lib/libmng.a" "$2"/*.o || return 1
  cp "$1/libmng.h" "$1/libmng_conf.h" "$1/libmng_types.h" "$PREFIX/include/"
}

deps=(png jpeg tiff openjp2 gif mng)
all_built() {
  local n
  for n in "${deps[@]}"; do [ -f "$PREFIX/.done-$n" ] || return 1; done
}

# One bootstrap at a time on a machine (the main job beside the tests, two checkouts): a
# second one waits for the first, then finds everything in place.
take_lock() {
  mkdir -p "$CACHE"
  exec 9>>"$CACHE/bootstrap.lock"
  flock -n 9 && return 0
  echo "bootstrap: another bootstrap runs on this machine; waiting for it to end" >&2
  flock -w "${MJ_BOOTSTRAP_WAIT:-3600}" 9 && return 0
  echo "bootstrap: $CACHE/bootstrap.lock still held after ${MJ_BOOTSTRAP_WAIT:-3600} s" >&2
  exit 1
}

take_lock
ensure_packages
ensure_locale
for TRIPLE in "${triples[@]}"; do
  PREFIX=$CACHE/$TRIPLE
  case $TRIPLE in
    i686-*) TOOLCHAIN=toolchain-mingw32.cmake ;;
    x86_64-*) TOOLCHAIN=toolchain-mingw64.cmake ;;
    *) echo "unknown triple $TRIPLE" >&2; exit 2 ;;
  esac
  mkdir -p "$PREFIX"
  if ! all_built; then
    ensure_deb_src
    build_dep png libpng1.6 1.6.39-2+deb12u5 b_png
    build_dep jpeg libjpeg-turbo 1:2.1.5-2 b_jpeg
    build_dep tiff tiff 4.5.0-6+deb12u4 b_tiff
    build_dep openjp2 openjpeg2 2.5.0-2+deb12u3 b_openjp2
    build_dep gif giflib 5.2.1-2.5+deb12u1 b_gif
    build_dep mng libmng 1.0.10+dfsg-3.1 b_mng
  fi
  echo "$PREFIX"
done

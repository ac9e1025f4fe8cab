# Shared by tools/*.sh: bootstrap, configure and build the three build folders.
set -uo pipefail
MJ_BUILD=${MJ_BUILD:-$here/build}
export DEBIAN_FRONTEND=noninteractive
MJ_DEPS_PREFIX=$("$here/tools/bootstrap.sh" | tail -n1) || { echo "bootstrap failed"; exit 1; }
JOBS=$(nproc)

configure_native() {
  [ -f "$MJ_BUILD/native/build.ninja" ] && return 0
  cmake -S "$here" -B "$MJ_BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
}
configure_fuzz() {
  [ -f "$MJ_BUILD/fuzz/build.ninja" ] && return 0
  CC=clang CXX=clang++ cmake -S "$here" -B "$MJ_BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMJ_FUZZ=ON >/dev/null
}
configure_windows() {
  [ -f "$MJ_BUILD/win/build.ninja" ] && return 0
  cmake -S "$here" -B "$MJ_BUILD/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw32.cmake" -DMJ_DEPS_PREFIX="$MJ_DEPS_PREFIX" >/dev/null
}
build() { cmake --build "$MJ_BUILD/$1" -j "$JOBS"; }

run_ctest() {
  ctest --test-dir "$MJ_BUILD/$1" --output-on-failure --no-tests=ignore -j "$JOBS"
}

# Wine: one prefix per build folder, code page 936, one wineserver kept alive for the run.
export WINEPREFIX=$MJ_BUILD/win/wineprefix WINEARCH=win32 WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_up() {
  [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
  wineserver -p
}
run_wine_ctest() {
  wine_up
  ctest --test-dir "$MJ_BUILD/win" --output-on-failure --no-tests=ignore -j 4
  local rc=$?
  wineserver -k 2>/dev/null
  return $rc
}

# Runs a command with an X display: Xvfb when none is set.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

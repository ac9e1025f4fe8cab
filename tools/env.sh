# Shared by tools/*.sh: bootstrap, then configure and build the build folders.
#   build/native  host g++, ASan/UBSan: the platform-free libraries and their tests
#   build/fuzz    clang, libFuzzer targets
#   build/win     i686 mingw-w64: the shipped programs and every Windows test
#   build/win64   x86_64 mingw-w64: the Windows tests, when this host cannot run 32-bit Wine
set -uo pipefail
source "$here/tools/wine_server.sh"
MJ_BUILD=${MJ_BUILD:-$here/build}

# Windows paths stop at 259 characters. The tests lay out their folders on the Wine prefix's
# short drives (wine_prefix_setup), but the programs and the test programs run from the build
# folder by their Z: paths, and tools/run.sh's unattended table from copies in the run folder,
# the deepest 74 characters below the clone ("/build/win64/run/unattended/chair0/program/
# skins/Classic/mj_smallback1.bmp"): "Z:", a clone path of at most MJ_MAX_CLONE_PATH characters
# and those 74 stay within it (tests/tools/scripts/path_budget_test.sh measures them).
MJ_MAX_CLONE_PATH=183
# clone_depth_check <script>: stops the script, before it installs or builds anything, where
# the checkout lies too deep for that.
clone_depth_check() {
  local physical clone
  physical=$(cd "$here" && pwd -P)
  clone=$(( ${#here} > ${#physical} ? ${#here} : ${#physical} ))
  if (( clone > MJ_MAX_CLONE_PATH )); then
    echo "$1: this clone lies at a path of $clone characters ($here); Windows paths stop at 260" \
      "characters, and the programs and tests work from a clone path of at most $MJ_MAX_CLONE_PATH" \
      "characters: clone it into a shorter path" >&2
    exit 2
  fi
}
JOBS=${MJ_JOBS:-$(nproc)}   # MJ_JOBS: fewer, where several builds share the machine

# Installs packages and the i686 libraries, then picks where the Windows tests run:
# 32-bit Wine needs a kernel that runs 32-bit Linux programs, and some hosts have that
# switched off; there the same sources are built for x86_64 and tested under 64-bit Wine.
bootstrap() {
  MJ_DEPS_I686=$("$here/tools/bootstrap.sh" i686-w64-mingw32) || { echo "bootstrap failed" >&2; return 1; }
  if [ -z "${MJ_WINE64:-}" ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    MJ_TEST_WIN=win
  else
    MJ_TEST_WIN=win64
    MJ_DEPS_X64=$("$here/tools/bootstrap.sh" x86_64-w64-mingw32) || { echo "bootstrap failed" >&2; return 1; }
  fi
}

# Compiler cache outside the clone, shared by every checkout on this machine (CI clones
# anew each run); paths inside the checkout are hashed relative to it.
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/mahjong-client/ccache} CCACHE_BASEDIR=$here CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

configure() {  # <folder> [cmake args...]
  local dir=$MJ_BUILD/$1; shift
  [ -f "$dir/build.ninja" ] && return 0
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}
configure_native()  { configure native -DCMAKE_BUILD_TYPE=Debug; }
configure_fuzz()    { CC=clang CXX=clang++ configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMJ_FUZZ=ON; }
configure_bench()   { configure bench -DCMAKE_BUILD_TYPE=Release -DMJ_SANITIZE=OFF -DMJ_BENCH=ON; }
configure_win()     { configure win -DCMAKE_BUILD_TYPE=Release \
                        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw32.cmake" -DMJ_DEPS_PREFIX="$MJ_DEPS_I686"; }
configure_win64()   { configure win64 -DCMAKE_BUILD_TYPE=Release \
                        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw64.cmake" -DMJ_DEPS_PREFIX="$MJ_DEPS_X64"; }
build() { local dir=$1; shift; cmake --build "$MJ_BUILD/$dir" -j "$JOBS" "$@"; }

run_ctest() {  # <folder> [ctest args...]
  local dir=$MJ_BUILD/$1; shift
  ctest --test-dir "$dir" --output-on-failure --no-tests=ignore -j "$JOBS" "$@"
}

# The Wine prefix of a build folder, as every program and test of it runs: code page 936
# (wine-run), the build's Song font (AR PL UMing, with bitmaps for small sizes, its Latin
# letters widened by tools/make_song_font.py so that the dialogs' units fit their Chinese
# texts) as 宋体 and as the dialogs' and the default GUI font, Wine's Marlett for the
# caption buttons, no audio driver where the machine has no sound card (ALSA would print
# its failures at every sound), and windows left to a window manager or not. The registry is written only when these change.
#
# "unmanaged" where no window manager runs (Xvfb): managed windows are left to one, and
# with none Wine waits 2 s for it at every window that goes, draws no frames or caption
# buttons, and a program that stops a thread after 1 s (the communication thread at exit)
# cuts it off inside that wait, which can hang the program. Unmanaged, Wine draws them.
wine_prefix_setup() {  # <folder> [managed|unmanaged]
  local dir=$MJ_BUILD/$1 audio='"Audio"=-' managed='"Managed"=-'
  local prefix=${MJ_WINEPREFIX:-$dir/wineprefix}
  local song=$dir/fonts/mj-song.ttf
  [ -f "$song" ] || { echo "wine_prefix_setup: $song is missing (build the target song_font)" >&2; return 1; }
  [ -f "$prefix/system.reg" ] || "$dir/wine-run" cmd /c exit >/dev/null 2>&1   # creates the prefix
  # Wine's Marlett draws the caption buttons; this Wine finds its own fonts only there.
  ln -sf /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/marlett.ttf"
  ln -sf "$song" "$prefix/drive_c/windows/Fonts/mj-song.ttf"
  # T: is the build's artefact folder and S: its tests' scratch folders: the tests lay out
  # program folders, lobbies and records there, and their Windows paths stay short however
  # deep the checkout lies (tests/support/win_process.h).
  local drive
  for drive in t:artefacts s:test-tmp; do
    mkdir -p "$dir/${drive#*:}"
    ln -sfn "$dir/${drive#*:}" "$prefix/dosdevices/${drive%%:*}:"
  done
  grep -qs '^ *[0-9]' /proc/asound/cards || audio='"Audio"=""'
  [ "${2:-managed}" = unmanaged ] && managed='"Managed"="N"'
  local font='"MJ Song"' reg
  reg=$(printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
    "\"宋体\"=$font" "\"新宋体\"=$font" "\"SimSun\"=$font" "\"NSimSun\"=$font" "\"MS Shell Dlg\"=$font" '' \
    '[HKEY_CURRENT_USER\Software\Wine\Drivers]' "$audio" '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' "$managed" '')
  wine_registry "$1" settings "$reg"
}

# wine_registry <folder> <name> <.reg text>: imports the text into the folder's prefix,
# unless the same text was the last imported under that name.
wine_registry() {
  local dir=$MJ_BUILD/$1 prefix=${MJ_WINEPREFIX:-$MJ_BUILD/$1/wineprefix}
  local marker=$prefix/.mj-$2 file=$prefix/mj-$2.reg
  [ "$(cat "$marker" 2>/dev/null)" = "$3" ] && return 0
  { printf '\xff\xfe'; printf '%s' "$3" | iconv -f UTF-8 -t UTF-16LE; } >"$file"
  "$dir/wine-run" regedit /S "$(winpath "$file")" >/dev/null 2>&1 && printf '%s' "$3" >"$marker"
}

# Each test program gets a Wine desktop of its own, named after it: the test runner gives it
# an X display of its own, while the prefix's default desktop runs on the runner's display.
# Wine keeps some of a desktop's X windows for all its programs, by id: the cursor's clip
# window, which a program unmaps whenever one of its windows that covered the screen hides.
# On another display that id names no window (an X error that ends the program: BadWindow
# in X_UnmapWindow) or one of the program's own. A desktop of its own is started on the
# program's display, and the programs that it starts inherit it.
wine_test_desktops() {  # <folder>
  local reg
  reg=$(printf '%s\r\n' 'Windows Registry Editor Version 5.00' ''
    find "$MJ_BUILD/$1/tests" -name '*.exe' -printf '%f\n' | sort -u | while read -r exe; do
      printf '%s\r\n' "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\$exe\\Explorer]" "\"Desktop\"=\"${exe%.exe}\"" ''
    done)
  wine_registry "$1" test-desktops "$reg"
}

winpath() { local p=${1//\//\\}; echo "Z:$p"; }

# Windows tests: one wineserver kept alive for the whole run, stopped afterwards; no window
# manager runs beside them.
run_wine_ctest() {  # <folder> [ctest args...]
  local folder=$1 dir=$MJ_BUILD/$1; shift
  wine_prefix_setup "$folder" unmanaged || return 1   # before tests run in parallel
  wine_test_desktops "$folder" || return 1
  wine_server_start "$dir/wine-run" || return 1
  # Wine's own services and desktop start with the first program and inherit its output:
  # started here with none, or ctest would wait for them to close it after the last test.
  local prefix=${MJ_WINEPREFIX:-$dir/wineprefix}
  wine_desktop_hold "$dir/wine-run" "$prefix"
  MJ_OWN_DISPLAY=1 ctest --test-dir "$dir" --output-on-failure --no-tests=ignore -j 4 "$@"
  local rc=$?
  wine_desktop_release "$prefix"
  wine_server_end "$dir/wine-run"
  return $rc
}

# Runs a command with an X display: Xvfb when none is set.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

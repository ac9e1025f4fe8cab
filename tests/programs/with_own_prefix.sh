#!/usr/bin/env bash
# with_own_prefix.sh <wine-run> <build's prefix> <command...>: runs the command with a Wine
# prefix of its own, a hard-linked copy of the build's prefix (MJ_WINEPREFIX when set), and so
# a Wine server and desktop of its own.
# Wine takes the screen's size from the display its desktop process started on, once for
# every program of a prefix: a test on a screen of another size (MJ_SCREEN) needs its own.
set -uo pipefail
. "$(dirname "$0")/../../tools/wine_server.sh"
wine_run=$1 prefix=${MJ_WINEPREFIX:-$2}; shift 2
[ -f "$prefix/system.reg" ] || "$wine_run" cmd /c exit >/dev/null 2>&1   # creates the build's prefix
own=$(mktemp -d "$(realpath -m "$(dirname "$prefix")")/own-prefix.XXXXXX") || exit 1
stop() {
  MJ_WINEPREFIX=$own/prefix wine_server_end "$wine_run"
  rm -rf "$own"
}
trap stop EXIT
trap 'exit 143' TERM INT
cp -al "$prefix" "$own/prefix" || exit 1
# Wine writes a file that has other links in place: its registry (the wineserver's saves)
# and INI files (the lobby stand-in writes "lqmt.ini" in the system folder). Those are
# copies of their own, so that no prefix writes another's, the build prefix's least of all.
{
  find "$own/prefix" -maxdepth 1 -name '*.reg' -type f -links +1 -print0
  find "$own/prefix/drive_c/windows" -maxdepth 2 -iname '*.ini' -type f -links +1 -print0
} | while IFS= read -r -d '' file; do cp -p "$file" "$file.own" && mv -f "$file.own" "$file"; done
export MJ_WINEPREFIX=$own/prefix
"$@"

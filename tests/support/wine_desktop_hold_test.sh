#!/usr/bin/env bash
# wine_desktop_hold_test.sh <wine-run>: run through with_own_prefix.sh (a prefix and server of
# its own). The test runner's desktop hold keeps one desktop on the runner's display while no
# program uses it (Wine closes an unused desktop after a second), and leaves nothing behind.
set -uo pipefail
. "$(dirname "$0")/../../tools/wine_server.sh"
wine_run=$1 prefix=$MJ_WINEPREFIX
unset MJ_OWN_DISPLAY   # the hold runs on the runner's display, as in run_wine_ctest
fail() { echo "FAIL: $*"; exit 1; }

desktops() { wine_desktops "$prefix"; }

wine_server_start "$wine_run" || fail "no Wine server"
wine_desktop_hold "$wine_run" "$prefix" 2>&1
first=$(desktops)
[ -n "$first" ] || fail "the hold returned with no desktop running"
[ "$(tr '\0' '\n' <"/proc/$first/environ" | grep '^DISPLAY=')" = "DISPLAY=${DISPLAY:-}" ] ||
  fail "the desktop is not on the runner's display ${DISPLAY:-}"
# Unused, Wine would close it a second later: it must outlast three.
end=$((SECONDS + 3))
while [ $SECONDS -lt $end ]; do
  [ "$(desktops)" = "$first" ] || fail "the held desktop $first went (now: $(desktops))"
  sleep 0.2
done
wine_desktop_release "$prefix"
[ -z "${MJ_DESKTOP_HOLD:-}" ] || fail "the release left its holder's id"
[ ! -e "$prefix.desktop-hold" ] || fail "the release left the console's input pipe"
wine_server_end "$wine_run"
for _ in $(seq 50); do [ -z "$(desktops)" ] && break; sleep 0.1; done
[ -z "$(desktops)" ] || fail "a desktop outlived the server's end"
echo "the desktop $first held for 3 s and gone with the server"

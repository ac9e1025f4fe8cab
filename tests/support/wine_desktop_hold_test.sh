#!/usr/bin/env bash
# wine_desktop_hold_test.sh <wine-run> <fullscreen_close.exe>: run through with_own_prefix.sh
# (a prefix and server of its own). The test runner's desktop hold keeps one desktop on the
# runner's display while no program uses it (Wine closes an unused desktop after a second),
# and leaves nothing behind. A test program on a display of its own meanwhile has a desktop
# of its own there: a window of it that covered its screen closes and the program lives.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=$1 program=$2 prefix=$MJ_WINEPREFIX
MJ_BUILD=$(dirname "$(dirname "$wine_run")") folder=$(basename "$(dirname "$wine_run")")
. "$here/tools/env.sh"
unset MJ_OWN_DISPLAY   # the hold runs on the runner's display, as in run_wine_ctest
fail() { echo "FAIL: $*"; exit 1; }

desktops() { wine_desktops "$prefix"; }

# An X client ahead of the desktop on the runner's display, so that the desktop's X ids are
# not the ones that a new display hands out first (which a program elsewhere would find there).
xev -root >/dev/null 2>&1 &
client=$!
trap 'kill $client 2>/dev/null; wine_desktop_release "$prefix"' EXIT   # (a failure leaves no holder)
# The test programs' desktops set up anew in this prefix, before the hold as in run_wine_ctest.
"$wine_run" reg delete 'HKCU\Software\Wine\AppDefaults' /f >/dev/null 2>&1
rm -f "$prefix/.mj-test-desktops" "$prefix/mj-test-desktops.reg"   # (links to the build prefix's)
wine_test_desktops "$folder" || fail "the test programs' desktops were not set up"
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
out=$(MJ_OWN_DISPLAY=1 timeout 120 "$wine_run" "$program" 2>&1)
rc=$?
[ $rc -eq 0 ] && [[ $out == *"closed a "* ]] ||
  fail "a program on a display of its own ended with $rc after closing a window that covered its screen: $out"
echo "${out%%$'\r'*} on a display of its own"
wine_desktop_release "$prefix"
[ -z "${MJ_DESKTOP_HOLD:-}" ] || fail "the release left its holder's id"
[ ! -e "$prefix.desktop-hold" ] || fail "the release left the console's input pipe"
wine_server_end "$wine_run"
for _ in $(seq 50); do [ -z "$(desktops)" ] && break; sleep 0.1; done
[ -z "$(desktops)" ] || fail "a desktop outlived the server's end"
echo "the desktop $first held for 3 s and gone with the server"

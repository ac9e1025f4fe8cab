#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb on a display number it picks itself,
# with a cookie that only this run's XAUTHORITY file holds, stopped by its id when the
# command ends. ctest runs several Windows test programs at once, and a screenshot copies
# the screen: on one shared display it would show whatever window lies on top, another
# program's too. Without Xvfb the command runs on the current display. MJ_SCREEN sets the
# screen (default 1280x1024x24).
set -uo pipefail
command -v Xvfb >/dev/null && command -v xauth >/dev/null || exec "$@"
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
xvfb=""
stop() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM INT

export XAUTHORITY=$dir/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth -f "$XAUTHORITY" add :0 . "$cookie"   # the server reads every cookie of its -auth file
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${MJ_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/number" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do   # at most 30 s
  [ -s "$dir/number" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/number" ]; then
  echo "with_own_display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(tr -d '\n' <"$dir/number")
xauth -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
"$@"

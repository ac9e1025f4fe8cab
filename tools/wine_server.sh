# The Wine server of a prefix, ended and started the same way by every script: tools/run.sh
# and the test runner (through env.sh), and tests/programs/with_own_prefix.sh. <wine-run> is
# a build folder's wine-run; the prefix is MJ_WINEPREFIX or the build folder's own.

# wine_server_end <wine-run>: ends the server and every program of the prefix, and returns
# once the server has gone (its -k checks at growing intervals whether it has, about a
# second; the wait after it is for a server that was still saving).
wine_server_end() {
  "$1" --server -k 2>/dev/null
  "$1" --server -w 2>/dev/null
  return 0
}

# wine_server_start <wine-run> [seconds]: one server for the programs started after it, which
# stays up `seconds` after its last program ends (until it is ended, without). A server still
# running (the prefix set-up's, for a few seconds) would refuse to be made persistent, and
# each program might then start a server that reads the registry anew: it is ended first.
# The server runs in a session of its own, so that Ctrl+C in the terminal reaches the script
# only, which then closes its programs properly, instead of Wine dropping everything at once.
wine_server_start() {
  wine_server_end "$1"
  setsid -w "$1" --server "-p${2:-}"
}

# wine_desktop_hold <wine-run> <prefix>: Wine's desktop window (its explorer) is started by
# the first program that needs it, on that program's display and with that program's output,
# and closes a second after the desktop's last program has gone. The test runner gives each
# test a display of its own that ends with the test: a desktop started by one test went down
# with that test's display while other tests still had windows on it (one was killed as it
# exited), and ctest waited for it to close the test's output. A console waiting on its input
# keeps the desktop on the runner's display, with no output, until wine_desktop_release.
# Returns once the prefix's desktop runs (at most 60 s; past that it says so and goes on).
wine_desktop_hold() {
  local fifo=$2.desktop-hold
  rm -f "$fifo" && mkfifo "$fifo" || return 1
  "$1" cmd /c "set /p line=" <"$fifo" >/dev/null 2>&1 &
  # The console's input: opened by a process of its own (the tests inherit no end of it),
  # never written; it ends with the release, or after three hours if the run was killed.
  # The pipe's name stays until the release, as both ends open it in their own time.
  sleep 10800 >"$fifo" &
  MJ_DESKTOP_HOLD=$!
  local _
  for _ in $(seq 600); do
    [ -n "$(wine_desktops "$2")" ] && return 0
    sleep 0.1
  done
  echo "wine_desktop_hold: no desktop for $2 after 60 s; tests may start their own" >&2
}

# wine_desktops <prefix>: the process ids of the prefix's desktops.
wine_desktops() {
  local p
  for p in $(pgrep -f 'explorer.exe /desktop'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" && echo "$p"
  done
}

# wine_desktop_release <prefix>: the waiting console reads the end of its input and leaves.
wine_desktop_release() {
  rm -f "$1.desktop-hold"
  [ -n "${MJ_DESKTOP_HOLD:-}" ] || return 0
  kill "$MJ_DESKTOP_HOLD" 2>/dev/null
  wait "$MJ_DESKTOP_HOLD" 2>/dev/null
  unset MJ_DESKTOP_HOLD
}

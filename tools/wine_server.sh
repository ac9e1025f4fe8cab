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

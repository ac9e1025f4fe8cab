#!/usr/bin/env bash
# Builds every benchmark (native, Release, no sanitizers) and runs each, printing its results;
# then the request round trip under Wine against the native practice server.
# Usage: tools/bench.sh [benchmark args...]   (MJ_NO_WINE_BENCH=1 skips the Wine part)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
bootstrap || exit 1
configure_bench && build bench || exit 1
status=0
while read -r bench; do
  echo "== $(basename "$bench")"
  "$bench" "$@" || status=1
done < <(find "$MJ_BUILD/bench/bench" -type f -executable -name '*_bench' | sort)

# The practice server is given the key the latency program speaks (the tests' key).
wine_latency() {
  local win=$MJ_TEST_WIN
  if [ "$win" = win ]; then configure_win; else configure_win64; fi || return 1
  build "$win" --target net_latency_wine practice_server_host || return 1
  source "$here/tools/peer_lib.sh"
  local server=$MJ_BUILD/$win/tools/practice_server_host/practice_server
  start_peer 4 "$server" --port 0 --control-port 0 --key 4d4a323032366b65795f746573742121 || return 1
  echo "== net_latency_wine (client under Wine, native practice server; host load: $(cut -d' ' -f1-3 /proc/loadavg))"
  with_display "$MJ_BUILD/$win/wine-run" "$MJ_BUILD/$win/bench/net/net_latency_wine.exe" "${PEER_WORDS[1]}"
  local rc=$?
  stop_peer
  return $rc
}
[ -n "${MJ_NO_WINE_BENCH:-}" ] || wine_latency || status=1
exit $status

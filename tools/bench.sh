#!/usr/bin/env bash
# Builds every benchmark (native, Release, no sanitizers) and runs each, printing its results;
# then the request round trip under Wine against the native practice server, and the
# notification flood under Wine beside its native figures.
# Usage: tools/bench.sh [benchmark args...]   (MJ_NO_WINE_BENCH=1 skips the Wine part)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
clone_depth_check tools/bench.sh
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
# items_per_second of one benchmark of notice_flood_bench (its CSV output on stdin).
items_per_second() {
  awk -F, -v name="\"$1" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "items_per_second") col = i }
                           index($1, name) == 1 { print $col }'
}

wine_notice_flood() {
  local win=$MJ_TEST_WIN csv
  if [ "$win" = win ]; then configure_win; else configure_win64; fi || return 1
  build "$win" --target notice_flood_wine || return 1
  wine_prefix_setup "$win" unmanaged   # the chat's figures depend on the Song font
  csv=$("$MJ_BUILD/bench/bench/framework/notice_flood_bench" --benchmark_format=csv 2>/dev/null) || return 1
  echo "== notice_flood_wine (host load: $(cut -d' ' -f1-3 /proc/loadavg))"
  with_display "$MJ_BUILD/$win/wine-run" "$MJ_BUILD/$win/bench/framework/notice_flood_wine.exe" 20000 3000 \
    "$(items_per_second BM_TableNotices <<<"$csv")" "$(items_per_second BM_ChatLines <<<"$csv")"
}
[ -n "${MJ_NO_WINE_BENCH:-}" ] || wine_latency || status=1
[ -n "${MJ_NO_WINE_BENCH:-}" ] || wine_notice_flood || status=1
exit $status

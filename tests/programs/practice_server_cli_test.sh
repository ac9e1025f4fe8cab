#!/usr/bin/env bash
# practice_server_cli_test.sh <server>: the practice server refuses what it cannot use and
# says what and why: a bad argument (exit 2, with the usage), a port in use (exit 1); --help
# prints the usage (exit 0).
. "$(dirname "$0")/../../tools/peer_lib.sh"
server=$1 failed=0
export LC_ALL=C  # the system's own error texts, in English

expect() {  # <exit code> <text on stderr> <arguments...>
  local code=$1 text=$2 errors rc
  shift 2
  errors=$(timeout 10 "$server" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$code" ] || [[ $errors != *"$text"* ]]; then
    echo "FAIL: practice_server $* exited $rc (want $code) saying: $errors (want: $text)"
    failed=1
  fi
}

expect 2 'bad value "abc" for --port' --port abc
expect 2 'bad value "70000" for --control-port' --control-port 70000
expect 2 'bad value "-1" for --port' --port -1
expect 2 'bad value "1.x" for --version' --version 1.x
expect 2 'bad value "0011" for --key' --key 0011
expect 2 'bad value "12z" for --enter-result' --enter-result 12z
expect 2 'bad value "-5" for --max-sessions' --max-sessions -5
expect 2 'bad value "1k" for --max-unsent-bytes' --max-unsent-bytes 1k
expect 2 'usage: practice_server' --bogus
expect 2 '--record needs a value' --record
# The table's options.
expect 2 'bad value "3" for --variant' --variant 3
expect 2 'bad value "x" for --seed' --seed x
expect 2 'bad value "4294967296" for --seed' --seed 4294967296
expect 2 'bad value "" for --deck' --deck ""
expect 2 'bad value "0" for --turn-seconds' --turn-seconds 0
expect 2 'bad value "601" for --claim-seconds' --claim-seconds 601
expect 2 'bad value "many" for --bots' --bots many
expect 2 'bad value "-5" for --bot-delay-ms' --bot-delay-ms -5
expect 2 'bad value "600001" for --stall-grace-ms' --stall-grace-ms 600001
expect 2 'bad value "1e3" for --hands' --hands 1e3
expect 2 '--variant needs a value' --variant
expect 2 'bad value "60001" for --deal-pause-ms' --deal-pause-ms 60001
expect 2 'bad value "-1" for --silver-stake' --silver-stake -1

usage=$(timeout 10 "$server" --help 2>&1)
rc=$?
if [ "$rc" -ne 0 ] || [[ $usage != *"usage: practice_server"*"--deal-pause-ms"* ]]; then
  echo "FAIL: practice_server --help exited $rc (want 0) saying: $usage"
  failed=1
fi

start_peer 4 "$server" --port 0 --control-port 0 || exit 1
expect 1 "cannot listen on 127.0.0.1:${PEER_WORDS[1]} (game port): Address already in use" --port "${PEER_WORDS[1]}"
expect 1 "cannot listen on 127.0.0.1:${PEER_WORDS[3]} (control port): Address already in use" \
  --control-port "${PEER_WORDS[3]}"
stop_peer
[ $failed -eq 0 ] && echo "all cases passed"
exit $failed

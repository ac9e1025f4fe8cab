#!/usr/bin/env bash
# practice_server_fd_test.sh <server>: a server out of descriptors (prlimit) with its listener
# still readable neither spins on it nor goes quiet: it says so once, rests its listeners, and
# serves again once the links close.
. "$(dirname "$0")/../../tools/peer_lib.sh"
server=$1 failed=0
fail() { echo "FAIL: $*"; failed=1; }
command -v prlimit >/dev/null || { echo "FAIL: prlimit is missing"; exit 1; }
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# 32 descriptors: about 25 sessions; the idle links never greet, and no hello limit drops them.
start_peer 4 prlimit --nofile=32 "$server" --port 0 --control-port 0 --hello-timeout-ms 0 2>"$errors" || exit 1
port=${PEER_WORDS[1]} control=${PEER_WORDS[3]}
links=()
for _ in $(seq 40); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || { fail "connection refused"; break; }
  links+=("$fd")
done
starved() { grep -c "cannot accept connections: out of descriptors" "$errors"; }
for _ in $(seq 100); do [ "$(starved)" -ge 1 ] && break; sleep 0.05; done
[ "$(starved)" -eq 1 ] || fail "no line says the server cannot accept: $(cat "$errors")"
# CPU time of the server over one second, in clock ticks (utime + stime of /proc/PID/stat).
ticks() { awk '{print $14 + $15}' "/proc/$PEER_PID/stat"; }
before=$(ticks)
sleep 1  # the window measured
used=$(($(ticks) - before))
hz=$(getconf CLK_TCK)
[ "$used" -lt $((hz / 4)) ] || fail "the server used $used of $hz ticks in one second while out of descriptors"
[ "$(starved)" -eq 1 ] || fail "the starved listener was logged $(starved) times, not once"
for fd in "${links[@]}"; do exec {fd}>&-; done
# Served again: the control port answers, and every link closed is gone.
answer=
for _ in $(seq 100); do
  if exec {c}<>"/dev/tcp/127.0.0.1/$control"; then
    echo sessions >&"$c"
    read -r -t 5 answer <&"$c"
    exec {c}>&-
    [ "$answer" = 0 ] && break
  fi
  sleep 0.05
done
[ "$answer" = 0 ] || fail "after the links closed the server holds ${answer:-no answer} sessions"
grep -q "accepting connections again" "$errors" || fail "no line says the server accepts again"
stop_peer
[ $failed -eq 0 ] && echo "all cases passed"
exit $failed

# Sourced by the scripts that start a test peer (tools/run.sh, tools/bench.sh and the
# tests' with_*_server.sh).
# start_peer <words> <command...>: starts a test peer in the background and waits up to
# 10 s for the first whole line it prints (its ports); that line's words are left in the
# array PEER_WORDS, which must hold at least <words> of them. stop_peer ends the peer.
start_peer() {
  local words=$1; shift
  PEER_OUT=$(mktemp)
  "$@" >"$PEER_OUT" &
  PEER_PID=$!
  PEER_WORDS=()
  for _ in $(seq 200); do
    if [ "$(wc -l <"$PEER_OUT")" -ge 1 ]; then
      read -r -a PEER_WORDS <"$PEER_OUT"
      [ "${#PEER_WORDS[@]}" -ge "$words" ] && return 0
      break
    fi
    kill -0 "$PEER_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "$(basename "$1") did not start"
  stop_peer
  return 1
}

stop_peer() {
  kill "$PEER_PID" 2>/dev/null
  wait "$PEER_PID" 2>/dev/null
  rm -f "$PEER_OUT"
}

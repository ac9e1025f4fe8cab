#!/usr/bin/env bash
# with_practice_server.sh <server> <record file> <command...>: starts the practice server
# on free ports, runs the command with MJ_PRACTICE_PORT and MJ_PRACTICE_CONTROL set, then
# stops the server (MJ_PRACTICE_PID: its process id). The command's exit code is the script's. MJ_PRACTICE_ARGS holds further
# server options (a table: --variant 1 --bots fill ...).
. "$(dirname "$0")/../../tools/peer_lib.sh"
server=$1 record=$2; shift 2
rm -f "$record"
start_peer 4 "$server" --port 0 --control-port 0 --record "$record" ${MJ_PRACTICE_ARGS:-} || exit 1
export MJ_PRACTICE_PORT=${PEER_WORDS[1]} MJ_PRACTICE_CONTROL=${PEER_WORDS[3]} MJ_PRACTICE_RECORD=$record
export MJ_PRACTICE_PID=$PEER_PID
"$@"
rc=$?
stop_peer
exit $rc

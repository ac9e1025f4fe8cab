#!/usr/bin/env bash
# with_notice_server.sh <server> <folder> <record file> <command...>: starts the notice
# server on a free port serving <folder>, runs the command with MJ_NOTICE_PORT,
# MJ_NOTICE_DIR and MJ_NOTICE_RECORD set, then stops the server. The command's exit code
# is the script's.
. "$(dirname "$0")/../../tools/peer_lib.sh"
server=$1 folder=$2 record=$3; shift 3
mkdir -p "$folder"
rm -f "$record"
start_peer 2 "$server" --dir "$folder" --port 0 --record "$record" || exit 1
export MJ_NOTICE_PORT=${PEER_WORDS[1]} MJ_NOTICE_DIR=$folder MJ_NOTICE_RECORD=$record
"$@"
rc=$?
stop_peer
exit $rc

#!/usr/bin/env bash
# with_notice_server.sh <server> <folder> <record file> <command...>: starts the notice
# server on a free port serving <folder>, runs the command with MJ_NOTICE_PORT,
# MJ_NOTICE_DIR and MJ_NOTICE_RECORD set, then stops the server. The command's exit code
# is the script's.
server=$1 folder=$2 record=$3; shift 3
out=$(mktemp)
mkdir -p "$folder"
rm -f "$record"
"$server" --dir "$folder" --port 0 --record "$record" >"$out" &
pid=$!
port=
for _ in $(seq 200); do
  read -r _ port <"$out" 2>/dev/null
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then echo "notice server did not start"; kill $pid; exit 1; fi
export MJ_NOTICE_PORT=$port MJ_NOTICE_DIR=$folder MJ_NOTICE_RECORD=$record
"$@"
rc=$?
kill $pid 2>/dev/null
wait $pid 2>/dev/null
rm -f "$out"
exit $rc

#!/usr/bin/env bash
# with_practice_server.sh <server> <record file> <command...>: starts the practice server
# on free ports, runs the command with MJ_PRACTICE_PORT and MJ_PRACTICE_CONTROL set, then
# stops the server. The command's exit code is the script's.
server=$1 record=$2; shift 2
out=$(mktemp)
rm -f "$record"
"$server" --port 0 --control-port 0 --record "$record" >"$out" &
pid=$!
port= control=
for _ in $(seq 200); do
  read -r _ port _ control <"$out" 2>/dev/null
  [ -n "$control" ] && break
  sleep 0.05
done
if [ -z "$control" ]; then echo "practice server did not start"; kill $pid; exit 1; fi
export MJ_PRACTICE_PORT=$port MJ_PRACTICE_CONTROL=$control MJ_PRACTICE_RECORD=$record
"$@"
rc=$?
kill $pid 2>/dev/null
wait $pid 2>/dev/null
rm -f "$out"
exit $rc

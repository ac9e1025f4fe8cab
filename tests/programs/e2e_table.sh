#!/usr/bin/env bash
# e2e_table.sh <artefact folder> <checker> <hands> <command...>: runs the command (the table
# under Wine, its server around it), then the checker over the server's record and the logs
# the clients wrote into the folder (chair0..3.log with their per-hand samples, watcher0.log and
# watcher1.log with their sound logs; chair 1's player rejects watch requests). Both must pass.
# The checker logs each chair's wall and CPU time a hand, also as timing.csv.
dir=$1 checker=$2 hands=$3; shift 3
rm -rf "$dir"
mkdir -p "$dir"
"$@"
rc=$?
args=(--server "$dir/server-record.txt" --hands "$hands")
for c in 0 1 2 3; do args+=(--chair $c "$dir/chair$c.log" --hand-samples "$dir/chair$c-samples.csv"); done
for w in 0 1; do args+=(--watcher $w "$dir/watcher$w.log" --sounds "$dir/watcher$w-sounds.log"); done
args+=(--rejects 1 --timing-csv "$dir/timing.csv")
"$checker" "${args[@]}" | tee "$dir/check.txt"
check=${PIPESTATUS[0]}
[ $rc -ne 0 ] && exit $rc
exit $check

#!/usr/bin/env bash
# soak_table.sh <artefact folder> <checker> <hands> <command...>: runs the command (the
# soak under Wine, its server around it), then the checker over the server's record,
# the client's log and its samples in the folder (chair0.log, samples.csv). Both must pass.
dir=$1 checker=$2 hands=$3; shift 3
rm -rf "$dir"
mkdir -p "$dir"
"$@"
rc=$?
"$checker" --server "$dir/server-record.txt" --hands "$hands" --chair 0 "$dir/chair0.log" \
  --samples "$dir/samples.csv" --results-only | tee "$dir/check.txt"
check=${PIPESTATUS[0]}
[ $rc -ne 0 ] && exit $rc
exit $check

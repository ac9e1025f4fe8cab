#!/usr/bin/env bash
# wine_layout_test.sh <wine-run>: a program run through wine-run, and the program it starts,
# run without address randomisation (personality flag ADDR_NO_RANDOMIZE, 0x0040000): with
# the C library's heap placed at random, now and then a Wine program died at its start.
# Read from the host: Wine opens files in its server, so a program's own /proc/self is the
# server's.
set -uo pipefail
wine_run=$1
dir=$(mktemp -d "${TEST_TMPDIR:-${TMPDIR:-/tmp}}/layout.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/input"
token=layout-$$-$RANDOM
# cmd.exe (started by the loader's start.exe) waits on its input until it is closed.
"$wine_run" cmd /c "set mark=$token& set /p line=" <"$dir/input" >/dev/null 2>&1 &
runner=$!
exec 3>"$dir/input"
fail=1
for _ in $(seq 300); do   # at most 30 s
  pgrep -f "cmd.exe /c set mark=$token" >/dev/null && { fail=0; break; }
  sleep 0.1
done
[ $fail = 0 ] || echo "FAIL: cmd.exe did not start"
mapfile -t pids < <(pgrep -f "(start|cmd)\.exe .*mark=$token")   # Wine's processes, not the wrappers
for pid in "${pids[@]}"; do
  flags=$(cat "/proc/$pid/personality" 2>/dev/null)
  if [ -z "$flags" ] || (( (16#$flags & 0x0040000) == 0 )); then
    echo "FAIL: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) runs with address randomisation ('$flags')"
    fail=1
  fi
done
exec 3>&-
wait "$runner" 2>/dev/null
[ $fail = 0 ] && echo "PASS: Wine's programs run without address randomisation"
exit $fail

#!/usr/bin/env bash
# run_script_test.sh <source dir> <scratch dir>: tools/run.sh refuses what it cannot do before
# it sets anything up, and says why: a hand count outside 1-20, and a second table from the
# same checkout while one runs (the second would end the first's programs).
src=$1 scratch=$2 failed=0
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1

expect() {  # <exit code> <text on stderr> <arguments...>
  local code=$1 text=$2 errors rc
  shift 2
  errors=$(MJ_BUILD=$scratch timeout 10 bash "$src/tools/run.sh" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$code" ] || [[ $errors != *"$text"* ]]; then
    echo "FAIL: tools/run.sh $* exited $rc (want $code) saying: $errors (want: $text)"
    failed=1
  fi
}

expect 2 'N is 1-20 (not "0")' velka --unattended 0
expect 2 'N is 1-20 (not "21")' dorna --unattended 21
expect 2 'N is 1-20 (not "two")' --unattended two
expect 2 'N is 1-20 (not "")' --unattended
expect 2 'no program "chess"' chess

# A table of this checkout already runs: its script holds the lock and wrote its process id.
exec 8>>"$scratch/run.lock"
flock -n 8 || { echo "FAIL: cannot take the lock"; exit 1; }
echo 4242 >"$scratch/run.lock"
expect 2 'a table already runs from this checkout (tools/run.sh, process 4242)' velka
expect 2 'a table already runs from this checkout' dorna --unattended 1
[ "$(cat "$scratch/run.lock")" = 4242 ] || { echo "FAIL: the refused run rewrote the lock file"; failed=1; }
exec 8>&-
exit $failed

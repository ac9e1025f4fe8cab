#!/usr/bin/env bash
# bootstrap_lock_test.sh <source dir> <scratch dir>: a bootstrap started while another holds the
# machine's lock says so and waits; once the lock is free it finds everything in place. One that
# waits longer than it may gives up and names the lock.
src=$1 scratch=$2 failed=0
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
lock=${MJ_DEPS_CACHE:-/var/cache/mahjong-client}/bootstrap.lock
fail() { echo "FAIL: $*"; failed=1; }

# Stand in for a running bootstrap (a real one may run beside the tests: wait for it first).
exec 8>>"$lock"
flock -w 900 8 || { echo "FAIL: cannot take $lock"; exit 1; }

bash "$src/tools/bootstrap.sh" >"$scratch/out" 2>"$scratch/err" 8>&- &
pid=$!
for _ in $(seq 600); do   # until it says it waits (at most 60 s)
  grep -q 'waiting for it' "$scratch/err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q 'another bootstrap runs on this machine; waiting for it to end' "$scratch/err" ||
  fail "the second bootstrap did not say it waits: $(cat "$scratch/err")"
kill -0 "$pid" 2>/dev/null || fail "the second bootstrap ended while the lock was held"
[ -s "$scratch/out" ] && fail "the second bootstrap went on while the lock was held: $(cat "$scratch/out")"

exec 8>&-   # the first one ends
for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done   # at most 120 s
if kill -0 "$pid" 2>/dev/null; then
  pkill -P "$pid"; kill "$pid"; fail "the second bootstrap did not end within 120 s of the lock's release"
else
  wait "$pid"; rc=$?
  [ "$rc" -eq 0 ] || fail "the second bootstrap exited $rc: $(cat "$scratch/err")"
  grep -qx '.*/i686-w64-mingw32' "$scratch/out" || fail "the second bootstrap printed no prefix: $(cat "$scratch/out")"
fi

# A lock held for longer than the bootstrap may wait: it gives up, naming the lock.
exec 8>>"$lock"
flock -w 900 8 || { echo "FAIL: cannot take $lock again"; exit 1; }
MJ_BOOTSTRAP_WAIT=1 timeout 60 bash "$src/tools/bootstrap.sh" >"$scratch/out" 2>"$scratch/err" 8>&-
rc=$?
exec 8>&-
[ "$rc" -eq 1 ] && grep -q "bootstrap.lock still held after 1 s" "$scratch/err" ||
  fail "a bootstrap past its wait exited $rc saying: $(cat "$scratch/err")"
exit $failed

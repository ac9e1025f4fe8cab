#!/usr/bin/env bash
# up_to_date_build_test.sh <build dir> <targets...>: once the targets are built, building them
# again has nothing to do (tools/run.sh builds them at every start and says so).
dir=$1; shift
cmake --build "$dir" --target "$@" >/dev/null || { echo "FAIL: building $* failed"; exit 1; }
out=$(cmake --build "$dir" --target "$@" 2>&1)
# (ninja's "[0/2] Re-checking globbed directories" is no step of the build)
if grep -q '^\[[1-9][0-9]*/' <<<"$out"; then
  echo "FAIL: a second build of $* ran steps:"
  echo "$out"
  exit 1
fi

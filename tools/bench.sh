#!/usr/bin/env bash
# Builds every benchmark (native, Release, no sanitizers) and runs each, printing its results.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
"$here/tools/bootstrap.sh" >/dev/null || exit 1
configure_bench && build bench || exit 1
status=0
while read -r bench; do
  echo "== $(basename "$bench")"
  "$bench" "$@" || status=1
done < <(find "$MJ_BUILD/bench/bench" -type f -executable -name '*_bench' | sort)
exit $status

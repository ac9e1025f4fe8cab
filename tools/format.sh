#!/usr/bin/env bash
# Applies .clang-format to every C++ source the repository tracks.
# Usage: tools/format.sh           formats the files in place
#        tools/format.sh --check   lists the files it would change; exit 1 when there are any
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }

files() { git ls-files -z -- '*.cpp' '*.h'; }

if [ "${1:-}" = --check ]; then
  # clang-format names each file that differs in its warnings ("<file>:<line>:<col>: ...");
  # each batch prints its names in one short write, so that parallel batches do not mix.
  changed=$(files | xargs -0 -P "$(nproc)" -n 40 sh -c 'clang-format --style=file --dry-run "$@" 2>&1 |
    sed -n "s/^\([^:]*\):[0-9]*:[0-9]*: .*clang-format-violations.*/\1/p" | sort -u' check | sort -u)
  [ -z "$changed" ] && exit 0
  echo "$changed"
  echo "$(echo "$changed" | wc -l) file(s) differ from .clang-format (tools/format.sh formats them)" >&2
  exit 1
fi
files | xargs -0 -P "$(nproc)" -n 20 clang-format --style=file -i

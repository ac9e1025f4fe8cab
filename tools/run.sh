#!/usr/bin/env bash
# Sets up everything, builds the Windows programs and starts one under Wine
# (under Xvfb when no display is set). Usage: tools/run.sh [velka|dorna]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
program=${1:-velka}
bootstrap || exit 1
configure_win && build win >/dev/null || exit 1
dir=win
if [ "$MJ_TEST_WIN" = win64 ]; then
  echo "(this kernel runs no 32-bit Linux programs: starting the x86_64 build under 64-bit Wine)"
  configure_win64 && build win64 >/dev/null || exit 1
  dir=win64
fi
exe=$MJ_BUILD/$dir/$program/$program.exe
echo "starting $exe"
with_display "$MJ_BUILD/$dir/wine-run" "$exe"

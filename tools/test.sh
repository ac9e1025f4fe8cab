#!/usr/bin/env bash
# Sets up everything and runs every test: the native build (ASan/UBSan), the fuzzers
# (clang, a short run each) and the Windows build under Wine.
# Usage: tools/test.sh [native|fuzz|windows]...   (default: all three)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
stages=("$@"); [ ${#stages[@]} -eq 0 ] && stages=(native fuzz windows)
status=0
for stage in "${stages[@]}"; do
  echo "== $stage tests"
  case $stage in
    native)  configure_native && build native && run_ctest native || status=1 ;;
    fuzz)    configure_fuzz && build fuzz && run_ctest fuzz || status=1 ;;
    windows)
      if [ -z "${DISPLAY:-}" ]; then MJ_NESTED=1 with_display bash "$0" windows || status=1
      else configure_windows && build win && run_wine_ctest || status=1; fi ;;
    *) echo "unknown stage $stage"; status=2 ;;
  esac
done
[ -z "${MJ_NESTED:-}" ] && echo "Screenshots and other test artefacts: $MJ_BUILD/win/artefacts"
exit $status

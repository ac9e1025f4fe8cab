#!/usr/bin/env bash
# Sets up everything and runs every test: the native build (ASan/UBSan), the fuzzers
# (clang, a short run each), the Windows build under Wine (Xvfb when no display) and the
# shipped i686 build under 32-bit Wine in an emulated machine (tools/win32vm).
# Usage: tools/test.sh [native|fuzz|windows|win32|soak]...   (default: all but soak; win32
# where the windows stage runs on the x86_64 build). soak: the hundred-hand soak per variant
# (about an hour; artefacts in artefacts/e2e/soak-<variant>/), never part of the default.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
source "$here/tools/win32vm/stage.sh"
bootstrap || exit 1
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  stages=(native fuzz windows)
  # Where the Windows tests run on the x86_64 build, the shipped i686 build runs in the VM.
  [ "$MJ_TEST_WIN" = win64 ] && stages+=(win32)
fi

windows_tests() {
  configure_win || return 1
  if [ "$MJ_TEST_WIN" = win ]; then
    build win && run_wine_ctest win -LE '^soak$'
  else
    echo "(this kernel runs no 32-bit Linux programs: Windows tests run on the x86_64 build under 64-bit Wine)"
    # The i686 build makes the shipped programs only; the tests run on the x86_64 build.
    build win --target velka dorna && run_ctest win -L static || return 1
    configure_win64 && build win64 && run_wine_ctest win64 -LE 'static|^soak$'
  fi
}

soak_tests() {  # the Windows build the windows stage tests, only its tests labelled soak
  if [ "$MJ_TEST_WIN" = win ]; then configure_win && build win || return 1
  else configure_win64 && build win64 || return 1; fi
  run_wine_ctest "$MJ_TEST_WIN" -L '^soak$'
}

status=0
artefacts=()  # the artefact folders of the stages that ran
for stage in "${stages[@]}"; do
  [ -n "${MJ_INNER:-}" ] || echo "== $stage tests"
  case $stage in
    native)  artefacts+=("$MJ_BUILD/native/artefacts")
             { configure_native && build native && run_ctest native; } || status=1 ;;
    fuzz)    artefacts+=("$MJ_BUILD/fuzz/artefacts")
             { configure_fuzz && build fuzz && run_ctest fuzz; } || status=1 ;;
    windows)  # windows need a display: without one, run this stage again under Xvfb
      artefacts+=("$MJ_BUILD/$MJ_TEST_WIN/artefacts")
      if [ -n "${DISPLAY:-}" ]; then windows_tests || status=1
      else MJ_INNER=1 with_display bash "$0" windows || status=1; fi ;;
    win32)   win32_tests || status=1 ;;
    soak)    artefacts+=("$MJ_BUILD/$MJ_TEST_WIN/artefacts/e2e")
      if [ -n "${DISPLAY:-}" ]; then soak_tests || status=1
      else MJ_INNER=1 with_display bash "$0" soak || status=1; fi ;;
    *) echo "unknown stage $stage"; status=2 ;;
  esac
done
[ -n "${MJ_INNER:-}" ] || [ ${#artefacts[@]} -eq 0 ] || echo "Screenshots and other test artefacts: ${artefacts[*]}"
exit $status

#!/usr/bin/env bash
# Sets up everything and runs every test: the native build (ASan/UBSan), the fuzzers
# (clang, a short run each), the Windows build under Wine (Xvfb when no display) and the
# shipped i686 build under 32-bit Wine in an emulated machine (tools/win32vm).
# Usage: tools/test.sh [native|fuzz|windows|win32|soak]...   (default: all but soak; win32
# where the windows stage runs on the x86_64 build). soak: the hundred-hand soak per variant
# (about an hour; artefacts in artefacts/e2e/soak-<variant>/), never part of the default.
# At the end it prints each stage's wall time and the machine's core count (also kept in
# build/stage-times.txt).
#   MJ_WIN32_BESIDE=1|0  the win32 stage beside the windows stage or after it (default: beside
#                        where JOBS, the machine's cores or MJ_JOBS, is 8 or more)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
clone_depth_check tools/test.sh
source "$here/tools/win32vm/stage.sh"
bootstrap || exit 1
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  stages=(native fuzz windows)
  # Where the Windows tests run on the x86_64 build, the shipped i686 build runs in the VM.
  [ "$MJ_TEST_WIN" = win64 ] && stages+=(win32)
fi
has_stage() { [[ " ${stages[*]} " == *" $1 "* ]]; }
# The win32 stage builds and checks the whole i686 build (static tests included): the windows
# stage then leaves the i686 build to it (the inner run under Xvfb learns it from here).
has_stage win32 && export MJ_WIN32_STAGE=1
has_stage windows && export MJ_WINDOWS_STAGE=1   # the VM then leaves out the platform-free tests

windows_tests() {
  if [ "$MJ_TEST_WIN" = win ]; then
    configure_win && build win && run_wine_ctest win -LE '^soak$'
  else
    echo "(this kernel runs no 32-bit Linux programs: Windows tests run on the x86_64 build under 64-bit Wine)"
    # The i686 build makes the shipped programs only; the tests run on the x86_64 build.
    if [ -z "${MJ_WIN32_STAGE:-}" ]; then
      configure_win && build win --target velka dorna && run_ctest win -L static || return 1
    fi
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
times=()      # "<stage> <seconds>"
win32_pid=""
# The VM's root image, when missing, is built beside the other stages (many minutes of
# downloads and unpacking); the win32 stage waits for it.
if has_stage win32 && [ -z "${MJ_INNER:-}" ]; then win32_image_start; fi
# The win32 stage's work is the emulated machine's own: where the machine has the cores, it
# runs beside the windows stage, its output kept and shown once both have ended.
beside=${MJ_WIN32_BESIDE:-$(( JOBS >= 8 ))}
win32_log=$MJ_BUILD/win32-stage.log
for stage in "${stages[@]}"; do
  stage_start=$SECONDS
  if [ "$stage" = win32 ] && [ -n "$win32_pid" ]; then   # started beside the windows stage
    wait "$win32_pid" || status=1
    echo "== win32 tests (beside the windows stage; its output from $win32_log)"
    cat "$win32_log"
    times+=("win32 $((SECONDS - win32_start)) (beside windows)")
    continue
  fi
  if [ "$stage" = windows ] && [ "$beside" = 1 ] && has_stage win32 && [ -z "${MJ_INNER:-}${win32_ran:-}" ]; then
    win32_start=$SECONDS
    mkdir -p "$MJ_BUILD"
    win32_tests >"$win32_log" 2>&1 &
    win32_pid=$!
    echo "== win32 tests: started beside the windows stage (output: $win32_log)"
  fi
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
    win32)   win32_ran=1; win32_tests || status=1 ;;
    soak)    artefacts+=("$MJ_BUILD/$MJ_TEST_WIN/artefacts/e2e")
      if [ -n "${DISPLAY:-}" ]; then soak_tests || status=1
      else MJ_INNER=1 with_display bash "$0" soak || status=1; fi ;;
    *) echo "unknown stage $stage"; status=2 ;;
  esac
  times+=("$stage $((SECONDS - stage_start))")
done
if [ -z "${MJ_INNER:-}" ]; then
  mkdir -p "$MJ_BUILD"
  {
    for t in "${times[@]}"; do read -r name secs rest <<<"$t"; printf 'stage %-8s %5d s %s\n' "$name" "$secs" "$rest"; done
    printf 'tests    total    %5d s on %d cores (nproc; JOBS %d)\n' "$SECONDS" "$(nproc)" "$JOBS"
  } | tee "$MJ_BUILD/stage-times.txt"
fi
[ -n "${MJ_INNER:-}" ] || [ ${#artefacts[@]} -eq 0 ] || echo "Screenshots and other test artefacts: ${artefacts[*]}"
exit $status

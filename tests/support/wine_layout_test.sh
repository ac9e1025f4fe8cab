#!/usr/bin/env bash
# wine_layout_test.sh <wine-run>: a program run through wine-run, and a program it starts,
# run without address randomisation (personality flag ADDR_NO_RANDOMIZE, 0x0040000): with
# the C library's heap placed at random, now and then a Wine program died at its start.
set -uo pipefail
wine_run=$1
fail=0
check() {  # <what> <personality as printed>
  local value=${2//[$'\r\n ']/}
  if [[ ! $value =~ ^[0-9a-fA-F]+$ ]] || (( (16#$value & 0x0040000) == 0 )); then
    echo "FAIL: $1 runs with address randomisation (personality '$value')"; fail=1
  fi
}
check "the program" "$("$wine_run" cmd /c type 'Z:\proc\self\personality' 2>/dev/null)"
check "its child" "$("$wine_run" cmd /c 'cmd /c type Z:\proc\self\personality' 2>/dev/null)"
[ $fail = 0 ] && echo "PASS: Wine's programs run without address randomisation"
exit $fail

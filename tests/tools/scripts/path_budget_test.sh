#!/usr/bin/env bash
# path_budget_test.sh <source dir> <build dir>: the Windows programs and test programs run from
# the build folder by their Z: paths, the shipped programs open their skins and sounds beside
# themselves, and tools/run.sh's unattended table runs copies of them in the run folder: from a
# clone at the deepest path that tools/env.sh lets the scripts run in, each of those paths stays
# within Windows' 259 characters, in either Windows build folder (win64 the longer name).
src=$1 build=$2
max=$(here=$src && source "$src/tools/env.sh" && echo "$MJ_MAX_CLONE_PATH")
[[ $max =~ ^[0-9]+$ ]] || { echo "FAIL: no MJ_MAX_CLONE_PATH in tools/env.sh"; exit 1; }
case $build in
  "$src"/*) ;;
  *) echo "the build folder lies outside the clone: nothing to measure"; exit 77 ;;
esac
folder=/build/win64   # the longer of the two build folders' names
deepest=0 deepest_path="" failed=0
measure() {  # <path below the build folder>
  local below=$folder$1 length
  length=$(( 2 + max + ${#below} ))   # "Z:" + the clone + the rest
  (( ${#below} > deepest )) && deepest=${#below} deepest_path=$below
  if (( length > 259 )); then
    echo "FAIL: $below would be a path of $length characters from a clone at $max"
    failed=1
  fi
}
while IFS= read -r file; do
  below=${file#"$build"}
  measure "$below"
  # The unattended table's copy of a shipped program's folder (tools/run_unattended.sh).
  case $below in
    /velka/* | /dorna/*) measure "/run/unattended/chair0/program/${below#/*/}" ;;
  esac
done < <(find "$build" \( -name wineprefix -o -name 'own-prefix.*' -o -name CMakeFiles -o -name artefacts \
  -o -name test-tmp -o -name Testing -o -name run \) -prune -o -type f \( -iname '*.exe' -o -iname '*.dll' \
  -o -path '*/skins/*' -o -path '*/sound/*' \) -print)
[ "$deepest" -gt 0 ] || { echo "FAIL: no programs found in $build"; exit 1; }
echo "deepest: $deepest_path, $deepest characters below the clone; from a clone at $max: $(( 2 + max + deepest ))"
exit $failed

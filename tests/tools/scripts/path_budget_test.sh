#!/usr/bin/env bash
# path_budget_test.sh <source dir> <build dir>: the Windows programs and test programs run from
# the build folder by their Z: paths, and the shipped programs open their skins and sounds
# beside themselves: from a clone at the deepest path that tools/env.sh lets the scripts run
# in, each of those paths stays within Windows' 259 characters.
src=$1 build=$2
max=$(here=$src && source "$src/tools/env.sh" && echo "$MJ_MAX_CLONE_PATH")
[[ $max =~ ^[0-9]+$ ]] || { echo "FAIL: no MJ_MAX_CLONE_PATH in tools/env.sh"; exit 1; }
case $build in
  "$src"/*) ;;
  *) echo "the build folder lies outside the clone: nothing to measure"; exit 77 ;;
esac
deepest=0 failed=0
while IFS= read -r file; do
  below=${file#"$src"}   # "/build/<folder>/..."
  length=$(( 2 + max + ${#below} ))   # "Z:" + the clone + the rest
  (( ${#below} > deepest )) && deepest=${#below}
  if (( length > 259 )); then
    echo "FAIL: $below would be a path of $length characters from a clone at $max"
    failed=1
  fi
done < <(find "$build" \( -name wineprefix -o -name 'own-prefix.*' -o -name CMakeFiles -o -name artefacts \
  -o -name test-tmp -o -name Testing \) -prune -o -type f \( -iname '*.exe' -o -iname '*.dll' \
  -o -path '*/skins/*' -o -path '*/sound/*' \) -print)
[ "$deepest" -gt 0 ] || { echo "FAIL: no programs found in $build"; exit 1; }
echo "deepest: $deepest characters below the clone; from a clone at $max: $(( 2 + max + deepest ))"
exit $failed

#!/usr/bin/env bash
# include_rooms_test.sh <source dir> <scratch dir>: the rooms check passes a tree whose
# includes run only downwards and names the file, line and include of each that does not.
src=$1 scratch=$2 failed=0
check=$src/tools/check_include_rooms.py

plant() {  # <file> <include...>: a header of the fixture tree that includes these
  mkdir -p "$tree/$(dirname "$1")"
  local file=$1
  shift
  printf '#pragma once\n' >"$tree/$file"
  for name in "$@"; do printf '#include "%s"\n' "$name" >>"$tree/$file"; done
}

expect() {  # <exit code> <text the output holds, or "" for none>
  local out rc
  out=$(python3 "$check" "$tree" 2>&1)
  rc=$?
  if [ "$rc" -ne "$1" ] || { [ -n "$2" ] && [[ $out != *"$2"* ]]; } || { [ -z "$2" ] && [ -n "$out" ]; }; then
    echo "FAIL ($case): exit $rc (want $1) saying: $out (want: ${2:-nothing})"
    failed=1
  fi
}

fresh() {  # <case>: a clean tree, each room including the one below, side files untouched
  case=$1 tree=$scratch/$1
  rm -rf "$tree"
  plant mahjong/protocol/messages.h "base/clock.h"
  plant mahjong/protocol/options.h "messages.h"
  plant mahjong/scene/scene.h "mahjong/protocol/options.h" "engine/facade.h"
  plant mahjong/gdi/painter.h "mahjong/scene/scene.h"
  plant mahjong/shell/frame.h "mahjong/gdi/painter.h" "mahjong/protocol/messages.h" "framework/frame.h"
  plant velka/app.h "mahjong/shell/frame.h" "velka/rules/rules.h"
  plant dorna/scene.h "mahjong/scene/scene.h"
  plant tests/mahjong/frame_test.cpp "mahjong/shell/frame.h" "velka/app.h"
}

fresh clean
expect 0 ""

fresh scene-reaches-shell
plant mahjong/scene/scene_frame.h "mahjong/protocol/messages.h" "mahjong/shell/frame.h"
expect 1 "mahjong/scene/scene_frame.h:3: includes mahjong/shell/frame.h: mahjong/scene/ lies below mahjong/shell/"

fresh protocol-reaches-a-variant
plant mahjong/protocol/rules.h "dorna/scene.h"
expect 1 "mahjong/protocol/rules.h:2: includes dorna/scene.h: mahjong/protocol/ lies below dorna/"

fresh gdi-reaches-shell-by-a-relative-path
plant mahjong/gdi/skin.h "../shell/frame.h"
expect 1 "mahjong/gdi/skin.h:2: includes ../shell/frame.h: mahjong/gdi/ lies below mahjong/shell/"

fresh a-file-beside-the-rooms
plant mahjong/loose.h "mahjong/protocol/messages.h"
expect 1 "mahjong/loose.h: lies in no room of mahjong/"

fresh an-include-of-no-room
plant velka/old.h "mahjong/messages.h"
expect 1 "velka/old.h:2: includes mahjong/messages.h, which lies in no room of mahjong/"

exit $failed

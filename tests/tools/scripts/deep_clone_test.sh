#!/usr/bin/env bash
# deep_clone_test.sh <source dir> <scratch dir>: where the clone lies deeper than Windows'
# paths leave room for, tools/test.sh and tools/run.sh stop at their start, before any install
# or build, naming the clone path's length and the most that works; a clone at that most goes on.
src=$1 failed=0
max=$(here=$src && source "$src/tools/env.sh" && echo "$MJ_MAX_CLONE_PATH")
[[ $max =~ ^[0-9]+$ ]] || { echo "FAIL: no MJ_MAX_CLONE_PATH in tools/env.sh"; exit 1; }
# The clones are made in /tmp: the scratch folder itself may lie deeper than the most.
base=$(mktemp -d /tmp/deep-clone.XXXXXX) || exit 1
trap 'rm -rf "$base"' EXIT

# clone_at <length>: a folder at a path of that many characters, its tools/ the checkout's.
clone_at() {
  local p=$base/$1
  while (( ${#p} + 13 <= $1 )); do p=$p/abcdefghij; done
  p=$p/$(printf '%*s' $(( $1 - ${#p} - 1 )) '' | tr ' ' d)
  mkdir -p "$p" && ln -sfn "$src/tools" "$p/tools" && echo "$p"
}

expect() {  # <clone length> <exit code> <text on stderr> <script> <arguments...>
  local length=$1 code=$2 text=$3 script=$4 clone errors rc
  shift 4
  clone=$(clone_at "$length") || { echo "FAIL: no clone folder at $length characters"; failed=1; return; }
  [ ${#clone} -eq "$length" ] || { echo "FAIL: the clone folder has ${#clone} characters, not $length"; failed=1; }
  errors=$(cd / && timeout 20 bash "$clone/tools/$script" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$code" ] || [[ $errors != *"$text"* ]]; then
    echo "FAIL: $script $* at $length characters exited $rc (want $code) saying: $errors (want: $text)"
    failed=1
  fi
  # Stopped before it set anything up: no build folder.
  [ ! -e "$clone/build" ] || { echo "FAIL: $script at $length characters made $clone/build"; failed=1; }
}

too_deep="work from a clone path of at most $max characters: clone it into a shorter path"
expect 240 2 "tools/test.sh: this clone lies at a path of 240 characters" test.sh
expect 240 2 "$too_deep" test.sh native
expect 240 2 "tools/run.sh: this clone lies at a path of 240 characters" run.sh velka
expect $((max + 1)) 2 "this clone lies at a path of $((max + 1)) characters" run.sh dorna --unattended 1
expect $((max + 1)) 2 "$too_deep" run.sh
# At the most, the check lets the script go on: to its refusal of an unknown program.
expect "$max" 2 'no program "chess"' run.sh chess
exit $failed

#!/usr/bin/env bash
# Sets up everything, builds the Windows programs, starts the practice server on the host,
# then the lobby stand-in under Wine, which lays out the lobby's files and starts the
# program with the lobby's command line (under Xvfb when no display is set). Everything
# stays up until the program's window is closed. Usage: tools/run.sh [velka|dorna]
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
build_dir=$MJ_BUILD/$dir
exe=$build_dir/$program/$program.exe
server=$build_dir/tools/practice_server_host/practice_server
run_dir=$build_dir/run
mkdir -p "$run_dir"
source "$here/tools/peer_lib.sh"
start_peer 4 "$server" --port 0 --control-port 0 --record "$run_dir/server-record.txt" || exit 1
trap stop_peer EXIT
port=${PEER_WORDS[1]} control=${PEER_WORDS[3]}
winpath() { echo "Z:${1//\//\\}"; }
echo "practice server on 127.0.0.1:$port (control port $control); starting $exe through the lobby stand-in"
with_display "$build_dir/wine-run" "$build_dir/tools/lobby_standin.exe" "game=$(winpath "$exe")" \
  "lobby=$(winpath "$run_dir/lobby")" "record=$(winpath "$run_dir/lobby-record.txt")" "port=$port"

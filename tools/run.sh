#!/usr/bin/env bash
# The main job: sets up everything, builds one program with the lobby stand-in and the
# practice server, starts the server on the host, then the lobby stand-in under Wine, which
# lays out the lobby's files and starts the program with the lobby's command line. Without
# a display it runs its own Xvfb, says how to look at it and keeps a screenshot of it in the
# artefact folder. It stays up until the program ends; Ctrl+C closes the program as its
# player would (it leaves its table and sends the lobby its closing notice), then stops the
# rest. With --unattended N, four copies of the program in robot mode play N hands by
# themselves (tools/run_unattended.sh) and the script's exit code says whether they did.
# Usage: tools/run.sh [velka|dorna] [--unattended N]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/env.sh"
clone_depth_check tools/run.sh

usage() {
  cat <<'EOF'
usage: tools/run.sh [velka|dorna] [--unattended N]     (velka when none is named)
  Builds the program, starts the practice server and the lobby stand-in, which starts the
  program at its table under Wine. Ctrl+C ends the program as its player would, then the rest.
  --unattended N: four copies of the program in robot mode play N hands (1-20) of the
  server's table by themselves, then close; exit code 0 only when the server recorded every
  result and every program closed cleanly.
EOF
}
program=velka unattended=0
while [ $# -gt 0 ]; do
  case $1 in
    velka|dorna) program=$1 ;;
    -h|--help) usage; exit 0 ;;
    --unattended)
      [[ ${2:-} =~ ^[0-9]+$ ]] && (( 10#$2 >= 1 && 10#$2 <= 20 )) ||
        { echo "tools/run.sh: --unattended N: N is 1-20 (not \"${2:-}\")" >&2; usage >&2; exit 2; }
      unattended=$((10#$2)); shift ;;
    *) echo "tools/run.sh: no program \"$1\"" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
variant=$([ "$program" = velka ] && echo 1 || echo 2)

source "$here/tools/peer_lib.sh"
source "$here/tools/run_unattended.sh"

# One table per checkout: a second one would share the first's Wine prefix, run folder and
# screenshot, and its start would end the first's programs. The lock (fd 9) is the script's
# own: whatever it starts in the background gets 9>&-, so nothing it leaves behind holds it.
mkdir -p "$MJ_BUILD"
exec 9>>"$MJ_BUILD/run.lock"
if ! flock -n 9; then
  echo "tools/run.sh: a table already runs from this checkout (tools/run.sh, process" \
    "$(cat "$MJ_BUILD/run.lock" 2>/dev/null || echo "?")); end it first (Ctrl+C there)" >&2
  exit 2
fi
echo $$ >"$MJ_BUILD/run.lock"
started=$SECONDS
step() { echo "== [$((SECONDS - started)) s] $*"; }
alive() { local state; state=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${state:0:1}" != Z ]; }

step "bootstrap: Debian packages and the cross-built image libraries (a check once they are there)"
bootstrap || exit 1
dir=$MJ_TEST_WIN
[ "$dir" = win64 ] && echo "   (this kernel runs no 32-bit Linux programs: the x86_64 build runs under 64-bit Wine)"
build_dir=$MJ_BUILD/$dir
run_dir=$build_dir/run
artefacts=$build_dir/artefacts
mkdir -p "$run_dir" "$artefacts"

# The build's own output goes to a log; the terminal gets ninja's count.
build_with_progress() {  # <log> <targets...>
  local log=$1; shift
  "configure_$dir" || return 1
  build "$dir" --target "$@" >"$log" 2>&1 &
  local pid=$! count="" quarter=0 built total
  # (ninja's own check of the source globs, "[0/2] Re-checking ...", counts no step of the build)
  steps() { grep -v '^\[0/[0-9]*\] Re-checking' "$log" | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1; }
  while kill -0 "$pid" 2>/dev/null; do
    count=$(steps)
    if [ -t 1 ]; then
      [ -n "$count" ] && printf '\r   %s ' "$count"
    elif [[ $count =~ ([0-9]+)/([0-9]+) ]]; then  # a log: a line at each quarter
      built=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      (( built * 4 / total > quarter )) && { quarter=$(( built * 4 / total )); echo "   $count"; }
    fi
    sleep 0.5
  done
  wait "$pid"
  local rc=$?
  count=$(steps)
  [ -t 1 ] && printf '\r'
  if [ $rc -ne 0 ]; then
    tail -n 30 "$log" >&2
    echo "tools/run.sh: the build failed (whole log: $log)" >&2
    return 1
  fi
  if [ -n "$count" ]; then echo "   built $count"; else echo "   nothing to build: up to date"; fi
}
step "build: $program with its skin, the lobby stand-in, the practice server and the Song font in $build_dir (log: $run_dir/build.log)"
build_with_progress "$run_dir/build.log" "$program" "${program}_skin" lobby_standin practice_server_host \
  song_font || exit 1

exe=$build_dir/$program/$program.exe
lobby_exe=$build_dir/tools/lobby_standin.exe
wine_run=$build_dir/wine-run
lobby_record=$run_dir/lobby-record.txt
rm -f "$lobby_record"

xvfb_pid="" shots_pid="" lobby_pid=""
cleanup() {  # side by side where it can: each step takes a moment on a busy machine
  # the screenshot loop and its running import or pause (its children, by its process id)
  [ -n "$shots_pid" ] && { pkill -TERM -P "$shots_pid"; kill "$shots_pid"; } 2>/dev/null
  # Every program has ended or failed by now: the wineserver goes at once instead of
  # lingering after its last program (and Wine's services with it). Its -k checks at growing
  # intervals whether the server has gone (about a second): the prompt does not wait for that.
  # Our Xvfb goes after it, or Wine's services would complain of the lost display.
  { wine_server_end "$wine_run"; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; } 9>&- &
  [ -n "${PEER_PID:-}" ] && stop_peer
  [ -n "$shots_pid" ] && wait "$shots_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT
interrupted=""
trap 'interrupted=1' INT TERM

step "practice server"
rm -f "$run_dir/server-record.txt"
# The server plays the program's variant and fills the empty chairs with its own players.
table=(--variant "$variant")
# Unattended: the four robots hold every chair; the turn and claim windows leave a robot,
# which moves on its second one-second tick, room.
(( unattended )) && table+=(--bots none --seed 7 --hands "$unattended" --turn-seconds 6 --claim-seconds 4)
start_peer 4 "$build_dir/tools/practice_server_host/practice_server" --port 0 --control-port 0 \
  --record "$run_dir/server-record.txt" "${table[@]}" 9>&- || exit 1
port=${PEER_WORDS[1]}
echo "   on 127.0.0.1:$port (control port ${PEER_WORDS[3]}); it records every request in $run_dir/server-record.txt"

# Our own Xvfb: a display number it picks itself, and a cookie that only this run's
# XAUTHORITY file holds (the server reads every cookie of its -auth file); in a session of
# its own, like Wine below, so that Ctrl+C does not take the display away from the program.
start_xvfb() {
  export XAUTHORITY=$run_dir/Xauthority
  : >"$XAUTHORITY"
  local cookie number=$run_dir/display-number
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  xauth -f "$XAUTHORITY" add :0 . "$cookie" || return 1
  rm -f "$number"
  setsid Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>"$run_dir/xvfb.log" 9>&- &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
  [ -s "$number" ] || { echo "Xvfb did not start (see $run_dir/xvfb.log)" >&2; return 1; }
  export DISPLAY=:$(tr -d '\n' <"$number")
  xauth -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

# A current picture of the display, renewed every few seconds.
keep_screenshots() {  # <file>
  local shot=$1 pause
  trap 'kill $pause 2>/dev/null; exit 0' TERM
  while :; do
    import -silent -display "$DISPLAY" -window root "png:$shot.part" 2>/dev/null && mv -f "$shot.part" "$shot"
    sleep 3 & pause=$!
    wait $pause
  done
}

if [ -z "${DISPLAY:-}" ]; then
  step "display: Xvfb"
  start_xvfb || exit 1
  shot=$artefacts/run-$program.png
  keep_screenshots "$shot" 9>&- &
  shots_pid=$!
  echo "   display $DISPLAY; $shot shows it, renewed every 3 s; for a picture of your own:"
  echo "   XAUTHORITY=$XAUTHORITY import -display $DISPLAY -window root /tmp/$program.png"
fi

# Our own Xvfb has no window manager; a desktop has one.
wine_prefix_setup "$dir" "$([ -n "$xvfb_pid" ] && echo unmanaged || echo managed)" 9>&- || exit 1
# Wine in a session of its own (the set-up's wineserver, with no program left, makes way).
wine_server_start "$wine_run" 5 9>&-

if (( unattended )); then
  step "four lobby stand-ins, one per chair, each starting its own copy of $program in robot mode"
  play_unattended "$program" "$unattended" 9>&-
  rc=$?
  (( rc )) && wine_server_end "$wine_run"   # whatever is left of a failed table
  step "$([ $rc -eq 0 ] && echo "unattended table played" || echo "unattended table FAILED") (artefacts: $run_dir)"
  exit "$rc"
fi

step "lobby stand-in: lays out the lobby's files and starts $program with the lobby's command line"
setsid "$wine_run" "$lobby_exe" "game=$(winpath "$exe")" "lobby=$(winpath "$run_dir/lobby")" \
  "record=$(winpath "$lobby_record")" "port=$port" 9>&- &
lobby_pid=$!

# The table is shown once the lobby has sent the program its table data.
until grep -qs "sent kind=1" "$lobby_record" || [ -n "$interrupted" ] || ! alive "$lobby_pid"; do
  sleep 0.2
done
if grep -qs "sent kind=1" "$lobby_record"; then
  step "$program is at its table; Ctrl+C ends it (lobby record: $lobby_record)"
fi

# Ctrl+C: the lobby stand-in closes the program's window as its player would; a program
# still there after that gets the lobby's way out (its lobby window goes), then Wine's.
stop_program() {
  step "stopping: $program leaves its table and closes"
  setsid "$wine_run" "$lobby_exe" stop >/dev/null 2>&1 9>&-
  for _ in $(seq 150); do alive "$lobby_pid" || return 0; sleep 0.1; done
  echo "   $program did not end within 15 s: stopping every Wine program of this prefix" >&2
  wine_server_end "$wine_run"
}

rc=0
while kill -0 "$lobby_pid" 2>/dev/null; do  # until reaped: wait returns early on a signal
  [ -n "$interrupted" ] && { interrupted=""; stop_program; }
  wait "$lobby_pid"
  rc=$?
done
if grep -qs "received kind=2" "$lobby_record"; then
  step "$program ended (code $rc); the lobby recorded its closing notice"
else
  step "$program ended (code $rc) without a closing notice to the lobby"
fi
exit "$rc"

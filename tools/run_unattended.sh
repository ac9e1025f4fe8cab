# Sourced by tools/run.sh for "--unattended <hands>": four copies of the shipped program in
# robot mode play the practice server's table by themselves (the server plays no chair).
# Each copy runs from a folder of its own (it writes its INI file, logs and temp files beside
# itself) through a lobby stand-in of its own as user 1011+chair. Once the server has played
# the hands, each program is closed as its player would close it.
#
# play_unattended <program> <hands>: 0 only when the server recorded every hand's result and
# every program ended with code 0 after sending the lobby its closing notice; otherwise the
# reason on stderr and 1. Uses run.sh's build_dir, run_dir, wine_run, lobby_exe, exe, port,
# step, winpath, alive and interrupted.

# Seconds a hand may take: a robot moves on its second one-second tick, so a hand takes
# about two minutes; entering the table and closing take less than half a minute.
unattended_hand_seconds=200
unattended_close_seconds=30

# A folder of its own holding what ships: the program, its skin DLL, skins and sounds.
install_program_copy() {  # <folder>
  local built
  built=$(dirname "$exe")
  rm -rf "$1" && mkdir -p "$1" || return 1
  cp "$exe" "$1/" || return 1
  [ -f "$built/rwSkin.dll" ] && cp "$built/rwSkin.dll" "$1/"
  local sub
  for sub in skins sound; do
    [ -d "$built/$sub" ] && cp -r "$built/$sub" "$1/"
  done
  printf '[AI]\r\nbn_Robot=1\r\n' >"$1/$(basename "$exe" .exe).ini"
}

unattended_fail() {
  echo "tools/run.sh: $*" >&2
  return 1
}

play_unattended() {  # <program> <hands>
  local program=$1 hands=$2 chair pids=() records=() folder record
  local server_record=$run_dir/server-record.txt
  for chair in 0 1 2 3; do
    folder=$run_dir/unattended/chair$chair
    install_program_copy "$folder/program" || { unattended_fail "cannot copy the program to $folder"; return 1; }
    record=$folder/lobby-record.txt
    records+=("$record")
    # One after the other: each stand-in rewrites the lobby's settings file of the prefix.
    setsid "$wine_run" "$lobby_exe" "game=$(winpath "$folder/program/$program.exe")" \
      "lobby=$(winpath "$folder/lobby")" "record=$(winpath "$record")" "port=$port" \
      "user=$((1011 + chair))" "chair=$chair" "title=unattended-$chair" >/dev/null 2>&1 &
    pids+=($!)
    local waited=0
    until grep -qs "sent kind=1" "$record"; do
      alive "${pids[$chair]}" || { unattended_fail "chair $chair: the lobby stand-in ended early (see $record)"; return 1; }
      (( waited++ < 600 )) || { unattended_fail "chair $chair: no table data sent within 60 s"; return 1; }
      [ -n "$interrupted" ] && return 1
      sleep 0.1
    done
    echo "   chair $chair: $program as user $((1011 + chair)) from $folder"
  done

  step "four robots play $hands hand(s) (about 2 min each; server record: $server_record)"
  local deadline=$((SECONDS + hands * unattended_hand_seconds)) results
  until grep -qs "hands asked for are played" "$server_record"; do
    [ -n "$interrupted" ] && { unattended_fail "interrupted"; return 1; }
    (( SECONDS < deadline )) || { unattended_fail "no end of the table within $((hands * unattended_hand_seconds)) s"; break; }
    for chair in 0 1 2 3; do
      alive "${pids[$chair]}" && continue
      unattended_fail "chair $chair: $program ended during play (see ${records[$chair]})"
      deadline=0
    done
    sleep 1
  done
  results=$(grep -c "table: result hand " "$server_record")
  (( results == hands )) || { unattended_fail "the server recorded $results result(s) for $hands hand(s)"; return 1; }
  step "the server recorded $results result(s); closing the four programs as their players would"

  # "stop" reaches one stand-in's lobby window at a time: one per program still running.
  local code rc=0 ended
  for _ in 0 1 2 3; do
    setsid "$wine_run" "$lobby_exe" stop >/dev/null 2>&1
    ended=""
    for _ in $(seq $((unattended_close_seconds * 10))); do
      for chair in 0 1 2 3; do
        [ -n "${pids[$chair]}" ] && ! alive "${pids[$chair]}" && { ended=$chair; break; }
      done
      [ -n "$ended" ] && break
      sleep 0.1
    done
    [ -n "$ended" ] || { unattended_fail "a program did not close within $unattended_close_seconds s"; return 1; }
    wait "${pids[$ended]}"
    code=$?
    pids[$ended]=""
    if [ "$code" -ne 0 ]; then
      unattended_fail "chair $ended: $program ended with code $code (see ${records[$ended]})"
      rc=1
    elif ! grep -qs "received kind=2 " "${records[$ended]}"; then
      unattended_fail "chair $ended: $program ended without its closing notice to the lobby"
      rc=1
    else
      echo "   chair $ended: $program closed (code 0, closing notice sent)"
    fi
  done
  return $rc
}

#!/bin/sh
# pointer.sh <file> <xdotool arguments...>: moves the X display's ($DISPLAY) pointer and
# presses its buttons or keys as a player's mouse and keyboard do, through the X server. A
# Windows test starts this under Wine and gets no process handle for a host program: "<file>"
# appears once xdotool ended and holds its exit code (its messages in "<file>.log").
PATH=/usr/bin:/bin:$PATH
file=$1
shift
xdotool "$@" >"$file.log" 2>&1
echo $? >"$file.part"
mv -f "$file.part" "$file"

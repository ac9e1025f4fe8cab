#!/usr/bin/env bash
# Each program must be a PE32 i386 GUI executable that imports only DLLs of Windows
# itself (or the project's own DLLs, shipped beside it): no compiler runtime, no
# dependency DLL.
set -u
system_dlls=" kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comctl32 comdlg32 ws2_32 wsock32
  winmm wininet iphlpapi rpcrt4 msvcrt riched20 riched32 shlwapi version imm32 msimg32 oledlg urlmon
  winspool.drv uxtheme "
own_dlls=" ${MJ_OWN_DLLS:-} "
objdump=i686-w64-mingw32-objdump
failed=0; checked=0
for exe in "$@"; do
  out=$($objdump -p "$exe") || { echo "FAIL $exe: objdump failed"; failed=$((failed+1)); continue; }
  problems=()
  grep -q 'file format pei-i386' <<<"$out" || problems+=("not PE32 i386")
  grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$out" || problems+=("not a GUI program")
  while read -r dll; do
    name=$(tr 'A-Z' 'a-z' <<<"$dll"); name=${name%.dll}
    [[ "$system_dlls" == *" $name "* || "$own_dlls" == *" $name "* ]] || problems+=("imports $dll")
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$out")
  checked=$((checked+1))
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $(basename "$exe"): ${problems[*]}"; failed=$((failed+1))
  else
    echo "ok   $(basename "$exe")"
  fi
done
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]

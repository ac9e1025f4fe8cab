# Sourced by tools/test.sh: the "win32" stage. The shipped i686 build and its whole Windows
# test set run under 32-bit Wine inside an emulated amd64 Debian machine (qemu, software
# emulation, no network device), since this host's kernel runs no 32-bit programs. The
# tests' native peers (practice server, notice server, Debian's proxies) run inside it
# too, on its own loopback. Files go in and out through a shared folder only.
#   MJ_VM_TIMEOUT     seconds the VM may run (default 2400); it is killed after that
#   MJ_VM_CTEST_ARGS  extra ctest arguments inside, e.g. "-R game_" for a subset
#   MJ_VM_PORTABLE    "skip": leave out the platform-free tests (those the native build has
#                     too), which the windows stage runs under 64-bit Wine and the native
#                     stage natively; "run": run them here too. Default: skip when the windows
#                     stage is part of the same tools/test.sh run.
source "$here/tools/win32vm/vm_lib.sh"

# The root image, when missing, is built in the background from the start of tools/test.sh
# (image.sh returns at once when it is cached); win32_tests waits for it.
win32_image_start() {
  mkdir -p "$MJ_BUILD"
  WIN32_IMAGE_LOG=$MJ_BUILD/win32vm-image.log
  "$here/tools/win32vm/image.sh" >"$WIN32_IMAGE_LOG" 2>&1 &
  WIN32_IMAGE_PID=$!
}

win32_tests() {
  configure_win && build win && run_ctest win -L static || return 1
  local image share=$MJ_BUILD/win32vm artefacts=$MJ_BUILD/win/artefacts rc
  # (image.sh waits for the background one's lock; if that one failed, it tries again)
  if [ -n "${WIN32_IMAGE_PID:-}" ] && kill -0 "$WIN32_IMAGE_PID" 2>/dev/null; then
    echo "(waiting for the VM's root image, built since the tests started: $WIN32_IMAGE_LOG)"
  fi
  image=$("$here/tools/win32vm/image.sh") || { echo "win32 VM: no root image (${WIN32_IMAGE_LOG:-})"; return 1; }
  rm -rf "$share"; mkdir -p "$share"
  pack_win32_tree "$share/tree.tar" || { echo "win32 VM: packing the build tree failed"; return 1; }
  local portable=""
  if [ "${MJ_VM_PORTABLE:-$([ -n "${MJ_WINDOWS_STAGE:-}" ] && echo skip || echo run)}" = skip ]; then
    portable=$(portable_tests) || { echo "win32 VM: listing the native build's tests failed"; return 1; }
    echo "(the platform-free tests run in the native and windows stages: left out here)"
  fi
  {
    printf 'MJ_TREE=%q\nMJ_BUILD=%q\n' "$here" "$MJ_BUILD"
    printf 'MJ_VM_CTEST_ARGS=%q\n' "--timeout 600 ${portable:+-E $portable} ${MJ_VM_CTEST_ARGS:-}"
  } > "$share/job.env"
  install -m 755 "$here/tools/win32vm/guest.sh" "$share/job"
  echo "(the i686 build under 32-bit Wine in an emulated machine; console: $share/console.log)"
  # -snapshot: the run's writes to the image go to a temporary file, the image stays as built.
  vm_run "$image" "$share" "${MJ_VM_TIMEOUT:-2400}" -snapshot
  rc=$?
  rm -f "$share/tree.tar"
  if [ -d "$share/artefacts" ]; then cp -r "$share/artefacts/." "$artefacts/"; fi
  mkdir -p "$artefacts/win32vm"
  cp "$share"/{job.log,console.log,LastTest.log} "$artefacts/win32vm/" 2>/dev/null
  # (vm_run names a time-out, 124, and a VM that stopped short, 125, itself)
  [ "$rc" -eq 0 ] || [ "$rc" -ge 124 ] || echo "win32 VM: tests failed inside the VM (exit $rc)"
  echo "win32 VM artefacts (screenshots, ctest's log as job.log, the VM's console): $artefacts"
  return "$rc"
}

# A ctest pattern of the tests that the native build registers (configuring it suffices).
portable_tests() {
  configure_native || return 1
  local names
  names=$(ctest --test-dir "$MJ_BUILD/native" -N | sed -n 's/^ *Test *#[0-9]*: *//p' | paste -sd'|')
  [ -n "$names" ] && echo "^($names)\$"
}

# The checkout without its builds, and the i686 build folder without its objects.
pack_win32_tree() {  # <tar file>
  local tree=${here#/} build=${MJ_BUILD#/}/win
  tar -C / -cf "$1" --exclude="$tree/build" --exclude="$tree/.git" "$tree" &&
  tar -C / -rf "$1" --exclude=CMakeFiles --exclude='*.obj' --exclude='*.a' --exclude='*.o' \
    --exclude="$build/wineprefix" --exclude="$build/artefacts/*" --exclude="$build/test-tmp/*/*" "$build"
}

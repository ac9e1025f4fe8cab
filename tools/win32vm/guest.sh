#!/usr/bin/env bash
# The test VM's job (tools/win32vm/init.sh runs it from the shared folder): unpacks the
# checkout and the i686 build folder at the paths they have on the host, so that ctest's
# files and the tests' scripts work unchanged, runs the Windows tests under 32-bit Wine
# and Xvfb, and leaves the artefacts and ctest's log in the shared folder.
# (programs started straight from the shared folder crash: their pages read as zeros)
set -uo pipefail
share=/mnt/share
source "$share/job.env"   # MJ_TREE, MJ_BUILD, MJ_VM_CTEST_ARGS
here=$MJ_TREE

if [ "${1:-}" = --tests ]; then   # the second pass, under Xvfb
  source "$here/tools/env.sh"
  export MJ_EMULATED_MACHINE=1   # tests that cannot work in this machine skip themselves
  # The whole-table runs (label e2e) play the same program code as the x86_64 build's run of
  # them and would take most of the machine's time limit here.
  # shellcheck disable=SC2086
  run_wine_ctest win -LE 'static|e2e' $MJ_VM_CTEST_ARGS
  exit
fi

for dir in "$MJ_TREE" "$MJ_BUILD"; do
  mkdir -p "$dir"
  [ "$(findmnt -n -o FSTYPE -T "$dir")" = tmpfs ] || mount -t tmpfs -o size=3g tmpfs "$dir"
done
start=$SECONDS
tar -xf "$share/tree.tar" -C / || { echo "vm: unpacking the build tree failed"; exit 1; }
echo "vm: build tree unpacked in $((SECONDS - start)) s"
source "$here/tools/env.sh"
mkdir -p "$MJ_BUILD/win/artefacts"
with_display bash "$share/job" --tests
rc=$?
cp -r "$MJ_BUILD/win/artefacts" "$share/"
cp "$MJ_BUILD/win/Testing/Temporary/LastTest.log" "$share/" 2>/dev/null
exit $rc

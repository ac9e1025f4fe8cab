#!/usr/bin/env bash
# art_python_test.sh <source dir> <scratch dir>: configuring picks a Python that has PIL for
# the art generator, whichever python3 comes first on the PATH, or says what to install.
src=$1 scratch=$2 failed=0
rm -rf "$scratch" && mkdir -p "$scratch/bin" || exit 1
project=$scratch/project
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<EOS
cmake_minimum_required(VERSION 3.21)
project(art_python NONE)
list(APPEND CMAKE_MODULE_PATH $src/cmake)
include(ArtPython)
mj_find_art_python()
message(STATUS "art python: \${MJ_PYTHON}")
EOS
# Interpreters that answer "import PIL..." as one with or without PIL would.
for name in nopil haspil; do
  code=$([ $name = haspil ] && echo 0 || echo 1)
  printf '#!/bin/sh\ncase "$2" in *PIL*) exit %s ;; esac\nexec /usr/bin/python3 "$@"\n' "$code" >"$scratch/$name"
  chmod +x "$scratch/$name"
done
cp "$scratch/nopil" "$scratch/bin/python3"

expect() {  # <0 or 1: configure fails> <text in its output> <cmake arguments...>
  local fails=$1 text=$2 out rc
  shift 2
  rm -rf "$scratch/build"
  out=$(PATH=$scratch/bin:$PATH timeout 60 cmake -S "$project" -B "$scratch/build" "$@" 2>&1)
  rc=$?
  # CMake wraps a message at its line width (a long clone path moves the breaks): compare
  # with every run of white space as one blank.
  local flat
  flat=$(printf '%s' "$out" | tr -s '[:space:]' ' ')
  if [ $((rc != 0)) -ne "$fails" ] || [[ $flat != *"$text"* ]]; then
    echo "FAIL: cmake $* exited $rc (want failure: $fails) saying: $out (want: $text)"
    failed=1
  fi
}

# A python3 without PIL first on the PATH: Debian's, which bootstrap gives PIL, is taken.
/usr/bin/python3 -c 'import PIL' 2>/dev/null && expect 0 'art python: /usr/bin/python3'
expect 0 "art python: $scratch/haspil" -DMJ_PYTHON_CANDIDATES="$scratch/nopil;$scratch/haspil"
expect 1 "$scratch/nopil lack(s)" -DMJ_PYTHON_CANDIDATES="$scratch/nopil"
expect 1 'python3-pil' -DMJ_PYTHON_CANDIDATES="$scratch/nopil"
expect 1 "$scratch/nopil lack(s)" -DMJ_PYTHON="$scratch/nopil"
expect 0 "art python: $scratch/haspil" -DMJ_PYTHON="$scratch/haspil"
exit $failed

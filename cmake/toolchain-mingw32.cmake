# Cross-build of the project for 32-bit Windows with mingw-w64 (posix threads).
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-deps.cmake)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${MJ_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run through Wine; the wrapper sets the prefix, locale and display.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)

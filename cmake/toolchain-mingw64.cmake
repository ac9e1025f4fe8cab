# The same sources for 64-bit Windows: used to run the Windows tests under Wine on hosts
# whose kernel cannot run 32-bit Linux programs (and so no 32-bit Wine).
set(MJ_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

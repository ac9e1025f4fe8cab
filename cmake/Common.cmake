# Settings and helpers shared by every folder.

# Sources are UTF-8; every literal the system shows or sends is GBK (code page 936).
# clang (the fuzz build only) has no GBK execution charset: its literals stay UTF-8, which
# changes no memory behaviour that the fuzzers look for.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=GBK)
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(WIN32)
  set(MJ_WINDOWS ON)
  enable_language(RC)
  # Tiny helper executables run on a clean Windows: no runtime DLLs beside them.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Test programs run through Wine: one prefix per build folder (32- or 64-bit to match).
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(MJ_WINE_ARCH win64)
  else()
    set(MJ_WINE_ARCH win32)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/tools/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
else()
  set(MJ_WINDOWS OFF)
  option(MJ_SANITIZE "Build the native libraries and tests with ASan and UBSan" ON)
  include(${CMAKE_CURRENT_LIST_DIR}/NativeDeps.cmake)
  if(MJ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  option(MJ_FUZZ "Build only the libFuzzer targets (needs clang)" OFF)
  if(MJ_FUZZ)
    # Instrument every library, so that the fuzzers see the branches of the code they feed.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  set(MJ_FUZZ_SECONDS 15 CACHE STRING "How long ctest runs each fuzzer")
  option(MJ_BENCH "Build the Google Benchmark programs" OFF)
endif()

# Folder where tests leave what a person may want to look at: screenshots, failing fuzz inputs.
set(MJ_ARTEFACTS ${CMAKE_BINARY_DIR}/artefacts)
file(MAKE_DIRECTORY ${MJ_ARTEFACTS})
# Root of the tests' scratch folders, one below it for each test (the prefix's drive S:).
set(MJ_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)

# mj_test(<name> SOURCES ... [LIBS ...] [WINDOWS_ONLY] [OWN_PREFIX])
# One test program = one ctest entry, so a Wine build starts Wine once per program,
# not once per test case.
function(mj_test name)
  cmake_parse_arguments(T "WINDOWS_ONLY;OWN_PREFIX" "" "SOURCES;LIBS" ${ARGN})
  if((T_WINDOWS_ONLY AND NOT MJ_WINDOWS) OR MJ_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE MJ_ARTEFACTS="${MJ_ARTEFACTS}")
  if(T_OWN_PREFIX AND MJ_WINDOWS)
    # A test that reads the screen through the desktop window needs a Wine server and a
    # desktop of its own, on its own display: the run's shared desktop lives on another.
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/programs/with_own_prefix.sh ${CMAKE_BINARY_DIR}/wine-run
      ${CMAKE_BINARY_DIR}/wineprefix ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${name}> --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  # Each test program writes its scratch files into a folder of its own: ctest runs
  # programs side by side, and two of them writing one file name in /tmp read each
  # other's half-written files.
  set(scratch ${MJ_TEST_TMP}/${name})
  file(MAKE_DIRECTORY ${scratch})
  if(MJ_WINDOWS)
    string(REPLACE "/" "\\" scratch "Z:${scratch}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "MJ_ARTEFACTS=${MJ_ARTEFACTS};TEST_TMPDIR=${scratch}")
endfunction()

# mj_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir]): libFuzzer target, built only in
# the clang fuzz build (MJ_FUZZ), where ctest runs each one briefly over its seed corpus.
function(mj_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT MJ_FUZZ OR MJ_WINDOWS)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${work})
  set(seeds)
  if(F_CORPUS)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  endif()
  # An input that takes longer than -timeout counts as a failure; failing inputs are kept
  # in the artefact folder.
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${MJ_FUZZ_SECONDS} -timeout=30
           -artifact_prefix=${MJ_ARTEFACTS}/${name}- -print_final_stats=0 ${work} ${seeds})
endfunction()

# mj_bench(<name> SOURCES ... [LIBS ...]): Google Benchmark program, native only.
function(mj_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT MJ_BENCH OR MJ_WINDOWS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY MJ_BENCHMARKS ${name})
endfunction()

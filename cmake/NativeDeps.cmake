# The host's zlib and image libraries under the Windows build's target names (Deps::zlib, ...).
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
find_path(MJ_OPENJP2_INCLUDE openjpeg.h PATH_SUFFIXES openjpeg-2.5 REQUIRED)
find_library(MJ_OPENJP2_LIBRARY openjp2 REQUIRED)

function(mj_native_alias name target)
  set_target_properties(${target} PROPERTIES IMPORTED_GLOBAL TRUE)
  add_library(Deps::${name} ALIAS ${target})
endfunction()

mj_native_alias(zlib ZLIB::ZLIB)
mj_native_alias(png PNG::PNG)
mj_native_alias(jpeg JPEG::JPEG)
mj_native_alias(tiff TIFF::TIFF)
mj_native_alias(gif GIF::GIF)
# OpenJPEG's own package config also demands its command-line tools: found by hand.
add_library(mj_native_openjp2 INTERFACE)
target_link_libraries(mj_native_openjp2 INTERFACE ${MJ_OPENJP2_LIBRARY})
target_include_directories(mj_native_openjp2 INTERFACE ${MJ_OPENJP2_INCLUDE})
add_library(Deps::openjp2 ALIAS mj_native_openjp2)

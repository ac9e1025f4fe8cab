# Third-party libraries of the Windows build, as imported targets:
# zlib from the mingw package, the image libraries from tools/bootstrap.sh's prefix.
set(MJ_DEPS_PREFIX "" CACHE PATH "Prefix of the cross-built image libraries")
if(NOT MJ_DEPS_PREFIX OR NOT EXISTS ${MJ_DEPS_PREFIX}/lib/libpng16.a)
  message(FATAL_ERROR "MJ_DEPS_PREFIX must name the prefix tools/bootstrap.sh printed")
endif()

function(mj_import name lib)
  add_library(Deps::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(Deps::${name} PROPERTIES IMPORTED_LOCATION ${lib}
    INTERFACE_INCLUDE_DIRECTORIES ${MJ_DEPS_PREFIX}/include ${ARGN})
endfunction()

# The static libz.a: the import library would pull in a zlib1.dll.
mj_import(zlib /usr/${MJ_TRIPLE}/lib/libz.a)
mj_import(png ${MJ_DEPS_PREFIX}/lib/libpng16.a)
mj_import(jpeg ${MJ_DEPS_PREFIX}/lib/libjpeg.a)
mj_import(tiff ${MJ_DEPS_PREFIX}/lib/libtiff.a)
mj_import(gif ${MJ_DEPS_PREFIX}/lib/libgif.a)
mj_import(mng ${MJ_DEPS_PREFIX}/lib/libmng.a)
file(GLOB _opj_inc ${MJ_DEPS_PREFIX}/include/openjpeg-*)
mj_import(openjp2 ${MJ_DEPS_PREFIX}/lib/libopenjp2.a)
set_target_properties(Deps::openjp2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${MJ_DEPS_PREFIX}/include;${_opj_inc}"
  INTERFACE_COMPILE_DEFINITIONS OPJ_STATIC)

set_target_properties(Deps::png PROPERTIES INTERFACE_LINK_LIBRARIES Deps::zlib)
set_target_properties(Deps::tiff PROPERTIES INTERFACE_LINK_LIBRARIES "Deps::jpeg;Deps::zlib")
set_target_properties(Deps::mng PROPERTIES INTERFACE_LINK_LIBRARIES "Deps::jpeg;Deps::zlib")

# The Python that runs the art and sound generators, left in MJ_PYTHON: one given with
# -DMJ_PYTHON=..., else the first of Debian's /usr/bin/python3 and the `python3` first on the
# PATH (which may be another, e.g. pyenv's, without Debian's modules) that imports what the
# generators import. MJ_PYTHON_CANDIDATES replaces that list (the tools' tests use it).
function(mj_find_art_python)
  if(MJ_PYTHON)
    set(candidates ${MJ_PYTHON})
  elseif(DEFINED MJ_PYTHON_CANDIDATES)
    set(candidates ${MJ_PYTHON_CANDIDATES})
  else()
    find_program(debian_python python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CACHE)
    find_program(path_python python3 NO_CACHE)
    set(candidates ${debian_python} ${path_python})
    list(REMOVE_DUPLICATES candidates)
  endif()
  set(tried)
  foreach(python IN LISTS candidates)
    execute_process(COMMAND ${python} -c "import PIL.Image, PIL.ImageDraw, PIL.ImageFont, PIL.ImageOps"
      RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(MJ_PYTHON ${python} CACHE FILEPATH "The Python that runs the art and sound generators" FORCE)
      return()
    endif()
    list(APPEND tried ${python})
  endforeach()
  if(NOT tried)
    message(FATAL_ERROR "No python3 found: install the Debian package python3 (tools/bootstrap.sh)")
  endif()
  list(JOIN tried ", " tried)
  message(FATAL_ERROR "The art generator needs Python's PIL, which ${tried} lack(s): install the Debian "
    "package python3-pil (tools/bootstrap.sh) for /usr/bin/python3, or Pillow for another Python "
    "and name it with -DMJ_PYTHON=<path>")
endfunction()

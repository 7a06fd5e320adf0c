# What keeps a build from scratch short: the compile cache, a faster linker, and (see quillar_build_speed
# in Quillar.cmake) precompiled headers, unity builds and lighter debug information for the tests.

# The compile cache hits from any folder: paths below the source root count relative, the working folder
# not at all, and the debug information names files relative to the source root, so that a second
# checkout of the same commit elsewhere builds from the cache (no compile line carries an absolute path).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(QUILLAR_CCACHE ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                     ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${QUILLAR_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QUILLAR_CCACHE})
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()

# The fastest linker at hand (mold, then lld), else the compiler's own; QUILLAR_LINKER names one or "default".
set(QUILLAR_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: mold or lld when installed)")
if(QUILLAR_LINKER STREQUAL "")
  foreach(candidate mold lld)
    find_program(QUILLAR_LD_${candidate} NAMES ld.${candidate})
    if(QUILLAR_LD_${candidate})
      include(CheckLinkerFlag)
      check_linker_flag(CXX -fuse-ld=${candidate} QUILLAR_LINKER_${candidate}_WORKS)
      if(QUILLAR_LINKER_${candidate}_WORKS)
        set(QUILLAR_LINKER_FOUND ${candidate})
        break()
      endif()
    endif()
  endforeach()
elseif(NOT QUILLAR_LINKER STREQUAL "default")
  set(QUILLAR_LINKER_FOUND ${QUILLAR_LINKER})
endif()
if(QUILLAR_LINKER_FOUND)
  message(STATUS "Linker: ${QUILLAR_LINKER_FOUND}")
  add_link_options(-fuse-ld=${QUILLAR_LINKER_FOUND})
endif()

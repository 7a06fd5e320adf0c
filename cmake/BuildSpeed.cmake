# What keeps a build short: the compile cache, a faster linker, unity builds and lighter code generation
# for the test programs' own sources. Every library and test program goes through quillar_build_speed
# (called by quillar_strict and quillar_tests in Quillar.cmake).

# The compile cache hits from any folder: paths below the source root count relative, the working folder
# not at all, and the debug information names files relative to the source root, so that a second
# checkout of the same commit elsewhere builds from the cache (no compile line carries an absolute path).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # A precompiled header defines macros the cache cannot see and stamps no time of its own. The settings
  # go through a small shell script: `cmake -E env` in front of every compile costs a cmake start each.
  set(QUILLAR_CCACHE ${CMAKE_BINARY_DIR}/ccache-launcher)
  file(CONFIGURE OUTPUT ${QUILLAR_CCACHE}.in @ONLY CONTENT [[#!/bin/sh
CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@' CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS
exec '@CCACHE_PROGRAM@' "$@"
]])
  file(COPY_FILE ${QUILLAR_CCACHE}.in ${QUILLAR_CCACHE} ONLY_IF_DIFFERENT)
  file(CHMOD ${QUILLAR_CCACHE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                           WORLD_READ WORLD_EXECUTE)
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

# Unity builds: a target's sources are compiled in batches, one compile a batch, which parses the headers
# and instantiates the templates its sources share once instead of once a source. Each source must still
# compile on its own: the target sources_alone compiles every batched source by itself (CI builds it), and
# QUILLAR_UNITY=OFF builds without batches.
# Qt's keywords are macros (slots, emit, ...) that would rename the variables of every source batched
# after one that includes Qt; the code uses none of them as keywords.
add_compile_definitions(QT_NO_KEYWORDS)
option(QUILLAR_UNITY "Compile the sources of libraries and test programs in batches" ON)
set(QUILLAR_UNITY_BATCH 8 CACHE STRING "The average number of sources in a batch")
add_custom_target(sources_alone)

# The batches are chosen by unity-batches.py from the names each source, and each project header it
# includes, defines at file level: sources whose names clash go into different batches (in Python: CMake's
# own language needs a second for every hundred sources). It runs twice:
# here, for what a static library keeps out of its batches (quillar_unity_batches), and once every folder
# has added its targets, for the batches of all of them (quillar_unity_groups). The sources are read at
# configure time only: a changed source keeps its batch until the next configure.
if(QUILLAR_UNITY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(QUILLAR_UNITY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/unity-batches.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLAR_UNITY_SCRIPT})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${QUILLAR_UNITY_SCRIPT} sources ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                  OUTPUT_VARIABLE sources_code COMMAND_ERROR_IS_FATAL ANY)
  cmake_language(EVAL CODE "${sources_code}")
  # From the end of the top folder, so that it comes after every deferred call made there too.
  cmake_language(DEFER CALL cmake_language DEFER CALL quillar_unity_groups)
endif()

# The folders of a target and of every target it links, directly or through others.
function(quillar_linked_folders target out_folders)
  set(pending ${target})
  set(seen)
  set(folders)
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(folder ${current} SOURCE_DIR)
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported)
      list(APPEND folders ${folder})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(linked)
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${out_folders} ${folders} PARENT_SCOPE)
endfunction()

# Makes a target's sources ready for their batches, which quillar_unity_groups chooses; generated sources
# are compiled on their own. A static library hands a program only the objects it needs: a source that
# registers classes at start-up stays an object of its own, so that a program registers no class it did
# not before.
function(quillar_unity_batches target kind)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  if(type STREQUAL "STATIC_LIBRARY")
    quillar_linked_folders(${target} linked_folders)
  endif()
  set(candidates)
  set(paths)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(path MATCHES "\\.(cpp|cc)$" AND NOT path MATCHES "^${CMAKE_BINARY_DIR}/" AND NOT skip)
      if(type STREQUAL "STATIC_LIBRARY")
        if(path IN_LIST quillar_unity_registering)
          continue()
        endif()
        # A source that includes a header of a library this one does not link calls what only some
        # programs link (the database's nutrient cache, the texts): it is kept apart for them.
        set(unlinked FALSE)
        foreach(header IN LISTS quillar_unity_includes_${path})
          set(inside FALSE)
          foreach(folder IN LISTS linked_folders)
            string(FIND "${header}" "${folder}/" at)
            if(at EQUAL 0)
              set(inside TRUE)
              break()
            endif()
          endforeach()
          if(NOT inside)
            set(unlinked TRUE)
            break()
          endif()
        endforeach()
        if(unlinked)
          continue()
        endif()
      endif()
      list(APPEND candidates ${source})
      list(APPEND paths ${path})
    endif()
  endforeach()
  list(LENGTH candidates count)
  if(count LESS 2)
    return()
  endif()
  list(JOIN paths "\n" lines)
  set_property(GLOBAL APPEND_STRING PROPERTY quillar_unity_targets "target ${target} ${kind} ${type}\n${lines}\n")
  # The same sources one by one, unoptimised, for the check that each compiles on its own (the target
  # sources_alone, which CI builds; never part of "all").
  add_library(${target}_alone OBJECT EXCLUDE_FROM_ALL ${candidates})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${target}_alone PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_options(${target}_alone PRIVATE -O0 -g0)
  # Generated headers and sources are made for the target itself.
  add_dependencies(${target}_alone ${target})
  add_dependencies(sources_alone ${target}_alone)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Anonymous types of a source seen through the batch's include are no hazard: it is one source. The
  # option is C++ only; a C source of the target (an import stub) would stop on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# The batches of every target quillar_unity_batches made ready, in the order their folders added them
# (UNITY_GROUP); QUILLAR_UNITY_DEBUG=ON reports why a source was kept out of a batch.
function(quillar_unity_groups)
  get_property(targets GLOBAL PROPERTY quillar_unity_targets)
  if(NOT targets)
    return()
  endif()
  set(input ${CMAKE_BINARY_DIR}/CMakeFiles/quillar-unity-targets.txt)
  file(WRITE ${input} "${targets}")
  if(QUILLAR_UNITY_DEBUG)
    set(debug 1)
  else()
    set(debug 0)
  endif()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${QUILLAR_UNITY_SCRIPT} batches ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                          ${input} ${QUILLAR_UNITY_BATCH} ${debug}
                  OUTPUT_VARIABLE groups_code COMMAND_ERROR_IS_FATAL ANY)
  cmake_language(EVAL CODE "${groups_code}")
endfunction()

# The headers that every test program parses, precompiled once for all of them: GoogleTest and the
# standard headers the tests use most take a third of a test batch's compile. The precompiled header
# comes from one small target of its own (quillar_test_headers), which the test programs reuse; GCC takes
# it only where the compile options match, so the test programs compile as position-independent code as
# that target does (a precompiled header made with -fPIC serves no -fPIE compile). sources_alone compiles
# without it, which shows that no source leans on a header it does not include.
option(QUILLAR_PCH "Precompile the headers the test programs and the libraries share" ON)
set(QUILLAR_TEST_HEADERS <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional> <map> <memory>
                         <sstream> <string> <vector>)
function(quillar_test_headers target)
  if(NOT TARGET quillar_test_headers)
    add_library(quillar_test_headers OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/testing/test_headers.cpp)
    target_link_libraries(quillar_test_headers PRIVATE GTest::gtest)
    target_compile_options(quillar_test_headers PRIVATE ${QUILLAR_TEST_OPTIONS})
    target_precompile_headers(quillar_test_headers PRIVATE ${QUILLAR_TEST_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM quillar_test_headers)
  target_compile_options(${target} PRIVATE -fPIC)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL quillar_generated_without_headers [[${target}]])")
endfunction()

# The sources the build generates (the folders of a test program, its pictures) use none of the headers:
# loading the precompiled header would cost them more than their compile.
function(quillar_generated_without_headers target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(path MATCHES "^${CMAKE_BINARY_DIR}/")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# The standard headers the libraries' sources include most, precompiled once for all of them: in a batch
# of one or two sources they take half the compile. The precompiled header comes from one small target
# (quillar_library_headers), made with the libraries' options; a library whose options differ from those
# (a test plug-in, compiled as test code) or a program (position-independent as an executable, -fPIE)
# parses the headers itself.
set(QUILLAR_LIBRARY_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
                            <functional> <map> <memory> <optional> <set> <string> <string_view> <utility>
                            <vector>)
function(quillar_library_headers target)
  get_target_property(type ${target} TYPE)
  get_target_property(independent ${target} POSITION_INDEPENDENT_CODE)
  if(NOT type MATCHES "^(SHARED|MODULE|STATIC|OBJECT)_LIBRARY$" OR NOT independent)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc)$")
  if(NOT sources)
    return()
  endif()
  # Warnings leave the precompiled header valid; any other option must be the libraries' own.
  foreach(side ${target} quillar_library_headers)
    get_target_property(options_${side} ${side} COMPILE_OPTIONS)
    list(FILTER options_${side} EXCLUDE REGEX "^(\\$<\\$<COMPILE_LANGUAGE:CXX>:)?-W")
  endforeach()
  if(NOT "${options_${target}}" STREQUAL "${options_quillar_library_headers}")
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM quillar_library_headers)
  quillar_generated_without_headers(${target})
  # GCC 12 drops the diagnostic pragmas of a precompiled header, among them those with which the standard
  # library silences the optimiser's false reports in std::char_traits: with it, these three warnings are
  # off in the libraries (GCC 13 keeps the pragmas, and them).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  endif()
endfunction()

# The test programs' own code needs neither the optimiser's full effort nor debug information: a failure
# names its file and line itself, and a crash's backtrace names the test's functions by their symbols and
# the library code's lines by its own line tables. The library code they test keeps the build's options. The same holds for
# the tests' helpers and probes and for the build's own tools (pictures, document templates, the
# demonstration food table), which run once a build on small inputs; the benchmarks keep the build's
# options, as they measure the code as shipped.
set(QUILLAR_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo>:-Og -g0>)

# Every library and test program goes through here: its sources are batched once its folder has added
# them all, and a test program's own code is compiled for tests (see quillar_tests).
function(quillar_build_speed target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    target_compile_options(${target} PRIVATE ${QUILLAR_TEST_OPTIONS})
    if(QUILLAR_PCH)
      quillar_test_headers(${target})
    endif()
  else()
    # Line tables only: a backtrace still names function, file and line, but the debugger shows no
    # variables of the libraries (a Debug build has them). Describing every variable and tracking its
    # location through the optimisations cost an eighth of a library's compile.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
  if(QUILLAR_UNITY)
    if(ARG_TEST)
      set(kind TEST)
    else()
      set(kind LIBRARY)
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quillar_unity_batches [[${target}]] ${kind})")
  endif()
  if(QUILLAR_PCH AND NOT ARG_TEST AND NOT target STREQUAL "quillar_library_headers")
    if(NOT TARGET quillar_library_headers)
      add_library(quillar_library_headers OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library_headers.cpp)
      quillar_strict(quillar_library_headers)
      target_precompile_headers(quillar_library_headers PRIVATE ${QUILLAR_LIBRARY_HEADERS})
    endif()
    # Once the target has all its options, and after its batches: the sources one by one (sources_alone)
    # take the options without those of the precompiled header.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quillar_library_headers [[${target}]])")
  endif()
endfunction()

# Build rules shared by every folder: warnings, the kinds of target, and the tests' environment.

set(QUILLAR_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports std::string appends as overlapping copies at -O2 and, at -O3, std::string members as
# maybe uninitialised (known false positives): the first is off, the second stays a warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QUILLAR_WARNINGS -Wno-restrict -Wno-error=maybe-uninitialized)
endif()
# Every test runs through the launcher (test_launcher.c), which gives it a data root of its own.
add_executable(quillar_test_launcher ${CMAKE_CURRENT_LIST_DIR}/test_launcher.c)
target_include_directories(quillar_test_launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(quillar_test_launcher PRIVATE ${QUILLAR_WARNINGS})
set(QUILLAR_TEST_LAUNCHER ${QUILLAR_OUTPUT_DIR}/quillar_test_launcher)
set(QUILLAR_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/testing)
# The GoogleTest programs' main, which can also serve their tests from one loaded process (test_main.cpp);
# their tests run through the launcher in that mode.
add_library(quillar_test_main OBJECT ${QUILLAR_TEST_SUPPORT_DIR}/test_main.cpp)
target_link_libraries(quillar_test_main PRIVATE GTest::gtest)
target_compile_options(quillar_test_main PRIVATE ${QUILLAR_WARNINGS} ${QUILLAR_TEST_OPTIONS})
set(QUILLAR_TEST_SERVED_LAUNCHER ${QUILLAR_TEST_LAUNCHER} --serve)
# Two tests that write one file name into their temporary folders at once, run directly and served.
add_executable(quillar_temporary_probe ${QUILLAR_TEST_SUPPORT_DIR}/temporary_probe_test.cpp)
target_link_libraries(quillar_temporary_probe PRIVATE GTest::gtest quillar_test_main)
target_compile_options(quillar_temporary_probe PRIVATE ${QUILLAR_WARNINGS} ${QUILLAR_TEST_OPTIONS})
add_dependencies(quillar_temporary_probe quillar_test_launcher)
add_test(NAME launcher_temporary_folders
         COMMAND ${QUILLAR_TEST_LAUNCHER} ${QUILLAR_TEST_SUPPORT_DIR}/check-temporary-folders.sh
                 ${QUILLAR_TEST_LAUNCHER} $<TARGET_FILE:quillar_temporary_probe>)
# One entry: gtest_discover_tests (CMake 3.25) writes a list-valued ENVIRONMENT as separate words, so a
# second entry would read as a property name and take the next property's name as its value (the e2e
# tests lost their label, time-out and cost that way). The launcher sets TZ=Europe/Berlin, the offscreen
# platform where none is set, and chooses the folder of the data roots.
set(QUILLAR_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set(QUILLAR_FUZZ_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/fuzz)

# The fuzzing build: everything with the address and undefined-behaviour sanitizers and libFuzzer's
# coverage, the fuzz targets as libFuzzer programs (target "fuzz"). Only clang 15 or later takes the code.
option(QUILLAR_FUZZ "Build the libFuzzer targets (clang 15 or later)" OFF)
if(QUILLAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    message(FATAL_ERROR "QUILLAR_FUZZ needs clang 15 or later: configure with CC=clang-15 CXX=clang++-15")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Another compiler's warnings are reported, not fatal.
  list(REMOVE_ITEM QUILLAR_WARNINGS -Werror)
  add_custom_target(fuzz)
endif()

# The sources of a folder: every .cpp below it but those of its tests.
function(quillar_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/(tests|fuzz)/")
  # A sub-folder with its own CMakeLists.txt is a target of its own.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(lists ${nested})
    get_filename_component(sub ${lists} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The options of every library and program of the system; its sources compile in batches (BuildSpeed.cmake).
function(quillar_strict target)
  target_compile_options(${target} PRIVATE ${QUILLAR_WARNINGS})
  quillar_build_speed(${target})
  # Clang makes no unique symbols, which would keep a plug-in from unloading.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  get_target_property(kind ${target} TYPE)
  # Sanitized libraries take their run-time from the program that loads them.
  if((kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY") AND NOT QUILLAR_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  # A library that calls the C library only through the compiler (__cxa_finalize at unload) would lose it
  # to --as-needed and load without a versioned dependency on it.
  if(kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed,-lc,--pop-state)
  endif()
endfunction()

# A platform layer: a shared library once per process, headers in include/.
function(quillar_platform_layer target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quillar_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  quillar_strict(${target})
  quillar_install_library(${target})
endfunction()

# A deliverable library lib<name>.so with the shared class library compiled in. Its objects are also a
# target of their own (<name>_objects), so that its tests reach the inner classes the library hides.
function(quillar_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quillar_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT sources)
    message(STATUS "${name}: no sources yet")
    return()
  endif()
  add_library(${name}_objects OBJECT ${sources})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                              PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC quillar_common ${ARG_DEPS})
  quillar_strict(${name}_objects)
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${name}_objects PUBLIC ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  quillar_strict(${name})
  quillar_install_library(${name})
endfunction()

# The loader's entry of a deliverable library (its ELF constructor) goes into the shared library only: the
# test programs, which link the objects, start what they test themselves.
function(quillar_load_entry name source)
  get_target_property(object_sources ${name}_objects SOURCES)
  list(REMOVE_ITEM object_sources ${source})
  set_property(TARGET ${name}_objects PROPERTY SOURCES ${object_sources})
  target_sources(${name} PRIVATE ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The folders a test program uses (test_paths.h), compiled into one small source of its own, not into
# every compile line: a path there would differ between two checkouts and cost each of them the build cache.
function(quillar_test_paths target)
  set(paths_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(GENERATE OUTPUT ${paths_source} CONTENT "#include \"test_paths.h\"
namespace quillar_test {
const char* const kFixtures = \"${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures\";
const char* const kBinDir = \"${QUILLAR_OUTPUT_DIR}\";
const char* const kArtifacts = \"${CMAKE_BINARY_DIR}/artifacts\";
}  // namespace quillar_test
")
  target_sources(${target} PRIVATE ${paths_source})
  target_include_directories(${target} PRIVATE ${QUILLAR_TEST_SUPPORT_DIR})
endfunction()

# One GoogleTest program for a folder's tests/, each test in a fresh data root.
function(quillar_tests target)
  # FOLDER: where the sources are (tests/ unless named); TEST_PROPERTIES: more properties of every test.
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;TEST_PROPERTIES" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  quillar_test_paths(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                               ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest quillar_test_main)
  target_compile_options(${target} PRIVATE ${QUILLAR_WARNINGS})
  quillar_build_speed(${target} TEST)
  # The launcher gives every test its own QUILLAR_ROOT and removes it afterwards.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${QUILLAR_TEST_SERVED_LAUNCHER}")
  add_dependencies(${target} quillar_test_launcher)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${QUILLAR_TEST_ENVIRONMENT}" ${ARG_TEST_PROPERTIES})
endfunction()

# A fuzz target of a folder: fuzz/<name>_fuzz.cpp, its stored seeds in fuzz/<name>/seeds/ and one
# regression input per mended fault in fuzz/<name>/regressions/. Every build has the replay <name>_replay
# and its test; the fuzzing build adds the libFuzzer program <name>_fuzz.
function(quillar_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}_fuzz.cpp)
  set(inputs ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
  set(kinds replay)
  if(QUILLAR_FUZZ)
    list(APPEND kinds fuzz)
  endif()
  foreach(kind ${kinds})
    set(program ${name}_${kind})
    # The support and the entry (replay_main.cpp or libfuzzer_entry.cpp) are compiled once for all targets.
    set(support quillar_fuzz_${kind}_support)
    if(NOT TARGET ${support})
      if(kind STREQUAL "replay")
        set(entry ${QUILLAR_FUZZ_SUPPORT}/replay_main.cpp)
      else()
        set(entry ${QUILLAR_FUZZ_SUPPORT}/libfuzzer_entry.cpp)
      endif()
      add_library(${support} OBJECT ${QUILLAR_FUZZ_SUPPORT}/fuzz_support.cpp ${entry})
      target_include_directories(${support} PRIVATE ${QUILLAR_FUZZ_SUPPORT})
      target_compile_options(${support} PRIVATE ${QUILLAR_WARNINGS})
      if(kind STREQUAL "replay")
        target_compile_options(${support} PRIVATE ${QUILLAR_TEST_OPTIONS})
      endif()
    endif()
    add_executable(${program} ${source})
    if(kind STREQUAL "fuzz")
      target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    endif()
    target_include_directories(${program} PRIVATE ${QUILLAR_FUZZ_SUPPORT} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${program} PRIVATE ${support} ${ARG_DEPS})
    target_compile_options(${program} PRIVATE ${QUILLAR_WARNINGS})
    # A replay is a test program: its harness is compiled as their own code is, the readers it feeds
    # come optimised from their libraries.
    if(kind STREQUAL "replay")
      target_compile_options(${program} PRIVATE ${QUILLAR_TEST_OPTIONS})
    endif()
    if(QUILLAR_FUZZ)
      add_dependencies(fuzz ${program})
    endif()
  endforeach()
  add_dependencies(${name}_replay quillar_test_launcher)
  add_test(NAME fuzz_replay_${name}
           COMMAND ${QUILLAR_TEST_LAUNCHER} $<TARGET_FILE:${name}_replay> --seeds ${inputs}/seeds
                   --regressions ${inputs}/regressions)
  set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "${QUILLAR_TEST_ENVIRONMENT}")
endfunction()

# A lower library that calls an upper one links an import stub of the upper instead of the upper itself:
# a shared object with the upper's soname, made of empty functions of the names the lower calls (one a
# line in <folder>/import/<upper>.syms; "#" begins a comment line), built in import-stubs/ of the build
# folder, outside the output folder. The link is checked against those names; at run time the loader
# finds the real lib<upper>.so beside the lower one through the run path $ORIGIN. The lower's sources
# see the upper's export header.
function(quillar_import_stub lower upper)
  if(NOT TARGET ${lower})
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_SOURCE_DIR}/import/${upper}.syms)
  if(NOT EXISTS ${list_file})
    message(FATAL_ERROR "${lower}: no list of the names it calls in ${upper} (${list_file})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  # For the dependency picture's check (cmake/Dependencies.cmake).
  set_property(GLOBAL APPEND PROPERTY QUILLAR_IMPORT_STUBS "${lower} ${upper}")
  file(STRINGS ${list_file} lines)
  file(RELATIVE_PATH list_name ${PROJECT_SOURCE_DIR} ${list_file})
  set(source "/* Made from ${list_name}: the names ${lower} calls in ${upper}. */\n")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" name)
    if(name STREQUAL "" OR name MATCHES "^#")
      continue()
    endif()
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${list_file}: \"${name}\" is not an exported name")
    endif()
    string(APPEND source "__attribute__((visibility(\"default\"))) void ${name}(void) {}\n")
  endforeach()
  set(stub_dir ${CMAKE_BINARY_DIR}/import-stubs/${lower})
  file(GENERATE OUTPUT ${stub_dir}/${upper}.c CONTENT "${source}")
  set(stub ${lower}_import_${upper})
  add_library(${stub} SHARED ${stub_dir}/${upper}.c)
  set_target_properties(${stub} PROPERTIES OUTPUT_NAME ${upper} LIBRARY_OUTPUT_DIRECTORY ${stub_dir})
  target_compile_options(${stub} PRIVATE ${QUILLAR_WARNINGS})
  # The sanitizers' runtime comes with the program, so the fuzzing build's libraries leave it undefined.
  if(NOT QUILLAR_FUZZ)
    target_link_options(${stub} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(${lower} PRIVATE ${stub})
  # The upper folder joins the build later; an upper without sources yet gives no headers.
  set(header_dirs $<$<TARGET_EXISTS:${upper}>:$<TARGET_PROPERTY:${upper},INTERFACE_INCLUDE_DIRECTORIES>>)
  if(TARGET ${lower}_objects)
    target_include_directories(${lower}_objects PRIVATE ${header_dirs})
  else()
    target_include_directories(${lower} PRIVATE ${header_dirs})
  endif()
endfunction()

# A calculation module: <name>.n32 in the output folder, whose entry points alone are exported (the
# program's first start links it into the module folder). TEST puts a test plug-in into test-modules/
# below the output folder, where the program never takes it from. Without SOURCES the folder's sources.
function(quillar_plugin name)
  cmake_parse_arguments(ARG "TEST" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    quillar_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(folder ${QUILLAR_OUTPUT_DIR})
  if(ARG_TEST)
    set(folder ${QUILLAR_OUTPUT_DIR}/test-modules)
  endif()
  add_library(${name} MODULE ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".n32" LIBRARY_OUTPUT_DIRECTORY ${folder})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  quillar_strict(${name})
  if(ARG_TEST)
    # A test plug-in is test code: compiled as the test programs' own sources are.
    target_compile_options(${name} PRIVATE ${QUILLAR_TEST_OPTIONS})
  else()
    quillar_install_library(${name})
  endif()
endfunction()

# Compiles a deliverable's dialog template files in and registers them when its library loads:
#
#   include(${PROJECT_SOURCE_DIR}/platform/gui/controls/cmake/dialog_templates.cmake)
#   quillar_dialog_templates(<target> [SHARED] [IDS <header>] <template files...>)
#
# Each file (format: platform/gui/controls/include/gui_controls/dialog_template.h) becomes a byte array in one
# generated source, whose ELF constructor calls gui::RegisterDialogTemplate with the id and name of the
# file's DIALOG line, for the module (shared object or program) that the target ends up in, which finds its
# own templates first. SHARED (platform layers, extension libraries) lets every deliverable find them, and
# the module's bitmaps and icons, after its own and the program's. IDS names a header (in the build folder,
# on the target's public include path) with a constant for each template's id and each named control and a
# table of them (kDialogControlNamesOf_<target>). The target must link platform_gui_controls.

set(QUILLAR_DIALOG_TEMPLATE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_dialog_templates.cmake)

function(quillar_dialog_templates target)
  cmake_parse_arguments(ARG "SHARED" "IDS" "" ${ARGN})
  set(shared OFF)
  if(ARG_SHARED)
    set(shared ON)
  endif()
  set(files)
  foreach(file ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(absolute ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${absolute})
  endforeach()
  if(NOT files)
    return()
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_dialog_templates.cpp)
  set(ids "")
  if(ARG_IDS)
    set(ids ${CMAKE_CURRENT_BINARY_DIR}/dialog_ids/${ARG_IDS})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/dialog_ids)
  endif()
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(
    OUTPUT ${output} ${ids}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DIDS=${ids} -DTARGET=${target} -DSHARED=${shared}
            "-DINPUTS=${joined}" -P ${QUILLAR_DIALOG_TEMPLATE_SCRIPT}
    DEPENDS ${files} ${QUILLAR_DIALOG_TEMPLATE_SCRIPT}
    COMMENT "Dialog templates of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output} ${ids})
endfunction()

# Run as a script: writes OUTPUT, a source holding each template of INPUTS ('|'-separated) as bytes and
# registering them for the module that holds them in an ELF constructor; SHARED marks the module's
# templates as usable by every deliverable (the platform's own dialogs). With IDS it writes that header
# too: a constant for each template's id and for each named control, and the table of the named controls.

# Writes the file only when its content changed, so that its users are not built again.
function(write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} previous)
    if(previous STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

string(REPLACE "|" ";" inputs "${INPUTS}")
string(MAKE_C_IDENTIFIER "${TARGET}" symbol)
set(arrays "")
set(calls "")
set(index 0)
set(constants "")
set(table "")
set(names "")
foreach(input ${inputs})
  file(STRINGS ${input} dialog_line REGEX "^[ \t]*DIALOG[ \t]+" LIMIT_COUNT 1)
  if(NOT dialog_line MATCHES "^[ \t]*DIALOG[ \t]+([0-9]+)[ \t]+([^ \t]+)")
    message(FATAL_ERROR "${input}: no DIALOG line with id and name")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  # The file name only: a path would differ between two checkouts and cost them the build cache.
  get_filename_component(input_name ${input} NAME)
  string(APPEND arrays "// ${input_name}\nconst char kTemplate${index}[] = {${bytes}'\\0'};\n")
  string(APPEND calls "  gui::RegisterDialogTemplate(${id}, \"${name}\", kTemplate${index});\n")
  math(EXPR index "${index} + 1")
  string(APPEND constants "\n// ${input_name}\ninline constexpr UINT ${name} = ${id};\n")
  file(STRINGS ${input} control_lines REGEX "^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]+-?[0-9]+[ \t]+[A-Za-z_]")
  foreach(line ${control_lines})
    if(line MATCHES "^[ \t]*(DIALOG|CAPTION|POSITION|STYLE|FONT)[ \t]")
      continue()
    endif()
    string(REGEX MATCH "^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]+(-?[0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)" matched "${line}")
    set(control_id ${CMAKE_MATCH_1})
    set(control_name ${CMAKE_MATCH_2})
    list(FIND names ${control_name} given)
    if(NOT given EQUAL -1)
      message(FATAL_ERROR "${input}: the control name ${control_name} is given twice")
    endif()
    list(APPEND names ${control_name})
    string(APPEND constants "inline constexpr int ${control_name} = ${control_id};\n")
    string(APPEND table "    {${id}, \"${control_name}\", ${control_id}},\n")
  endforeach()
endforeach()
if(SHARED)
  string(APPEND calls "  framework::MarkSharedResourceModule(framework::ThisModule());\n")
endif()
set(content "// Generated from the dialog template files of ${TARGET}; do not edit.
#include \"gui_controls/dialog_template.h\"

namespace {

${arrays}
__attribute__((constructor)) void RegisterDialogTemplatesOf_${symbol}() {
${calls}}

__attribute__((destructor)) void ForgetDialogTemplatesOf_${symbol}() {
  gui::ForgetModuleDialogTemplates(framework::ThisModule());
}

}  // namespace
")
write_if_changed(${OUTPUT} "${content}")
if(IDS)
  write_if_changed(${IDS} "#pragma once
// Generated from the dialog template files of ${TARGET}; do not edit. The names of the templates and of
// their controls, as the template files give them.

#include \"gui_controls/dialog_template.h\"
${constants}
// Every named control with its template, which the tests check against the templates as read.
inline constexpr gui::DialogControlName kDialogControlNamesOf_${symbol}[] = {
${table}};
")
endif()

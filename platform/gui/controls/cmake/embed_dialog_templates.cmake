# Run as a script: writes OUTPUT, a source holding each template of INPUTS ('|'-separated) as bytes and
# registering them for the module that holds them in an ELF constructor; SHARED marks the module's
# templates as usable by every deliverable (the platform's own dialogs).

string(REPLACE "|" ";" inputs "${INPUTS}")
string(MAKE_C_IDENTIFIER "${TARGET}" symbol)
set(arrays "")
set(calls "")
set(index 0)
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
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")

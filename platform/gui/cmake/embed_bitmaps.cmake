# Run as a script: writes OUTPUT, a source holding each bitmap or icon file of INPUTS ('|'-separated) as
# bytes, registering them in an ELF constructor and forgetting them in its destructor, when the library
# unloads.

string(REPLACE "|" ";" inputs "${INPUTS}")
string(MAKE_C_IDENTIFIER "${TARGET}" symbol)
set(arrays "")
set(calls "")
set(index 0)
foreach(input ${inputs})
  get_filename_component(input_name ${input} NAME)
  get_filename_component(key ${input} NAME_WLE)
  get_filename_component(extension ${input} LAST_EXT)
  string(TOLOWER "${extension}" extension)
  if(key MATCHES "^[0-9]+$")
    set(argument ${key})
  else()
    set(argument "\"${key}\"")
  endif()
  if(extension STREQUAL ".ico")
    if(NOT key MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${input}: an icon is registered by its id, the file name must be digits")
    endif()
    set(call RegisterIcon)
  elseif(extension STREQUAL ".bmp")
    set(call RegisterBitmap)
  else()
    message(FATAL_ERROR "${input}: neither .bmp nor .ico")
  endif()
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # The file name only: a path would differ between two checkouts and cost them the build cache.
  string(APPEND arrays "// ${input_name}\nconst unsigned char kBitmap${index}[] = {${bytes}};\n")
  string(APPEND calls "  gui::${call}(${argument}, kBitmap${index}, sizeof kBitmap${index});\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated from the bitmap and icon files of ${TARGET}; do not edit.
#include \"gui/resources.h\"

namespace {

${arrays}
// Before the library's own start, which loads them.
__attribute__((constructor(101))) void RegisterBitmapsOf_${symbol}() {
${calls}}

__attribute__((destructor)) void ForgetBitmapsOf_${symbol}() { gui::ForgetModuleBitmaps(framework::ThisModule()); }

}  // namespace
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")

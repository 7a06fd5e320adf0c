# Run as a script: writes OUTPUT, a source holding each bitmap, icon or cursor file of INPUTS ('|'-separated),
# registering them in an ELF constructor and forgetting them in its destructor, when the library unloads.
# The assembler takes the files in as they are (.incbin): written out as numbers, the pictures of a large
# library took longer to write and to compile than the library's code. Each file's digest stands in the
# assembly (a comment there outlives the preprocessor, which a compile cache may hash instead of the
# source), so that a changed picture changes what is compiled and no cache hands out the old object.
# Bitmaps and icons decode when first drawn, not at load.

string(REPLACE "|" ";" inputs "${INPUTS}")
string(MAKE_C_IDENTIFIER "${TARGET}" symbol)
set(arrays "")
set(calls "")
set(cursors OFF)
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
    set(call RegisterIconFile)
  elseif(extension STREQUAL ".cur")
    if(NOT key MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${input}: a cursor is registered by its id, the file name must be digits")
    endif()
    set(call RegisterCursor)
    set(cursors ON)
  elseif(extension STREQUAL ".bmp")
    set(call RegisterBitmapFile)
  else()
    message(FATAL_ERROR "${input}: neither .bmp, .ico nor .cur")
  endif()
  file(SHA256 ${input} digest)
  set(label quillar_bitmap_${symbol}_${index})
  string(APPEND arrays "// ${input_name}
extern \"C\" [[gnu::visibility(\"hidden\")]] const unsigned char ${label}[], ${label}_end[];
asm(\"# sha256 ${digest}\\n.pushsection .rodata\\n.balign 16\\n${label}:\\n.incbin \\\"${input}\\\"\\n${label}_end:\\n.popsection\");
")
  string(APPEND calls "  gui::${call}(${argument}, ${label}, static_cast<std::size_t>(${label}_end - ${label}));\n")
  math(EXPR index "${index} + 1")
endforeach()
set(kinds "bitmap and icon")
set(cursor_include "")
set(cursor_forget "")
if(cursors)
  set(kinds "bitmap, icon and cursor")
  set(cursor_include "#include \"gui_display/cursor.h\"\n")
  set(cursor_forget " gui::ForgetModuleCursors(framework::ThisModule());")
endif()
set(content "// Generated from the ${kinds} files of ${TARGET}; do not edit.
#include <cstddef>

#include \"gui/picture_files.h\"
#include \"gui/resources.h\"
${cursor_include}
${arrays}
namespace {

// Before the library's own start, which loads them.
__attribute__((constructor(101))) void RegisterBitmapsOf_${symbol}() {
${calls}}

__attribute__((destructor)) void ForgetBitmapsOf_${symbol}() { gui::ForgetModuleBitmaps(framework::ThisModule());${cursor_forget} }

}  // namespace
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")

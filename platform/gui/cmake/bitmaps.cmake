# Compiles a deliverable's bitmap and icon files in and registers them when its library loads:
#
#   include(${PROJECT_SOURCE_DIR}/platform/gui/cmake/bitmaps.cmake)
#   quillar_bitmaps(<target> <files...>)
#
# A file's name without its extension is its resource key: digits only give an id, anything else a name
# (compared without case). A .bmp file becomes gui::RegisterBitmapFile, an .ico file gui::RegisterIconFile
# (both decode when first found) and a .cur file gui::RegisterCursor (ids only), called in an ELF
# constructor of one generated source, under the target's own module; its destructor forgets them when
# the library unloads. The target must link platform_gui, and platform_gui_display for cursors.
#
#   quillar_pictures(<output variable> <folder> <source.pic=output-name ...>)
#
# renders picture sources (platform/gui/tools/picture_writer.cpp) into <folder> at build time and puts the
# written files' paths into the variable, for quillar_bitmaps or to ship beside the programs.
# "source.pic@VARIANT=output-name" renders one variant of a source that draws a family of pictures;
# "source.pic:WIDTH=output-name" (also after a variant) draws it WIDTH pixels wide, scaled, and an output
# name ending in .png writes a PNG file (the desktop's icons in their sizes).

set(QUILLAR_BITMAP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_bitmaps.cmake)

function(quillar_bitmaps target)
  set(files)
  foreach(file ${ARGN})
    get_filename_component(absolute ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${absolute})
  endforeach()
  if(NOT files)
    return()
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.cpp)
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DTARGET=${target} "-DINPUTS=${joined}" -P ${QUILLAR_BITMAP_SCRIPT}
    DEPENDS ${files} ${QUILLAR_BITMAP_SCRIPT}
    COMMENT "Bitmaps of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

function(quillar_pictures out_var folder)
  # One picture_writer run a call: its list names every picture, so a Qt start is paid once, not a picture.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${out_var}.pictures)
  set(written)
  set(sources)
  set(lines)
  foreach(pair ${ARGN})
    if(NOT pair MATCHES "^([^=@:]+)(@([^=:]+))?(:([0-9]+))?=(.+)$")
      message(FATAL_ERROR "quillar_pictures: ${pair} is not source.pic[@variant][:width]=output-name")
    endif()
    set(variant ${CMAKE_MATCH_3})
    set(width ${CMAKE_MATCH_5})
    set(name ${CMAKE_MATCH_6})
    get_filename_component(source ${CMAKE_MATCH_1} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(output ${folder}/${name})
    if(width)
      string(APPEND lines "${source}\t${output}\t${variant}\t${width}\n")
    elseif(variant)
      string(APPEND lines "${source}\t${output}\t${variant}\n")
    else()
      string(APPEND lines "${source}\t${output}\n")
    endif()
    list(APPEND written ${output})
    list(APPEND sources ${source})
  endforeach()
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${lines}" @ONLY)
  list(REMOVE_DUPLICATES sources)
  add_custom_command(
    OUTPUT ${written}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:picture_writer> --list ${list_file}
    DEPENDS ${sources} ${list_file} picture_writer
    COMMENT "Pictures in ${folder}"
    VERBATIM)
  set(${out_var} ${written} PARENT_SCOPE)
endfunction()

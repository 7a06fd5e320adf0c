# What `cmake --install` puts where: the two programs in bin/, the libraries, plug-ins and helper programs
# in lib/quillar/, the files the programs ship (demonstration data, letters, pictures) in share/quillar/, and
# the desktop's entry, icons and manual pages in their usual places. The programs find lib/quillar/ and
# share/quillar/ from their own folder (win::InstalledFoldersOf), so the tree works under any prefix.

set(QUILLAR_INSTALL_PROGRAMS bin)
set(QUILLAR_INSTALL_LIBRARIES lib/quillar)
set(QUILLAR_INSTALL_SHIPPED share/quillar)
# The two as seen from the programs' folder, for the code that looks for them.
file(RELATIVE_PATH QUILLAR_LIBRARIES_FROM_PROGRAMS /${QUILLAR_INSTALL_PROGRAMS} /${QUILLAR_INSTALL_LIBRARIES})
file(RELATIVE_PATH QUILLAR_SHIPPED_FROM_PROGRAMS /${QUILLAR_INSTALL_PROGRAMS} /${QUILLAR_INSTALL_SHIPPED})

# A program a person starts: it finds its libraries beside it in a build and in the library folder when
# installed. One run path serves both (a run path of the build's own would name the import stubs' folders).
function(quillar_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN;\$ORIGIN/${QUILLAR_LIBRARIES_FROM_PROGRAMS}")
  install(TARGETS ${target} RUNTIME DESTINATION ${QUILLAR_INSTALL_PROGRAMS})
endfunction()

# A shared library, a plug-in or a program that only the system starts: all in the library folder, where
# their run path $ORIGIN finds one another.
function(quillar_install_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${QUILLAR_INSTALL_LIBRARIES}
                            RUNTIME DESTINATION ${QUILLAR_INSTALL_LIBRARIES})
endfunction()

# Folders the build writes beside the programs with the files a new data root gets; each goes whole, with
# whatever the build put into it, into the shipped folder.
function(quillar_install_shipped)
  foreach(folder ${ARGN})
    install(DIRECTORY ${QUILLAR_OUTPUT_DIR}/${folder} DESTINATION ${QUILLAR_INSTALL_SHIPPED})
  endforeach()
endfunction()

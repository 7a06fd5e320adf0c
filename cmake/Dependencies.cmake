# The dependencies between the deliverables, as the build links them, for the picture in
# docs/architecture.md: quillar_write_dependencies(<file>) writes one line "<user> <used>" for each direct
# link between two nodes. A node is a deliverable with the targets it is built of (a library and its
# objects, a plug-in and its core and dialogs, a program and its objects). A lower library that calls an
# upper one through an import stub gives the line "<lower> <upper> stub". The test architecture_picture
# compares the lines with docs/dependencies.dot.

set(QUILLAR_DEPENDENCY_NODES
    "quillar:quillar,quillar_shell_objects"
    "velmo:velmo,velmo_objects"
    "lintra:lintra,lintra_objects"
    "saveno:saveno,saveno_objects"
    "kulbra:kulbra,kulbra_objects"
    "pelgra:pelgra,pelgra_objects"
    "orvenal:orvenal,orvenal_objects"
    "morvax:morvax,morvax_objects"
    "brunok:brunok,brunok_objects"
    "zentor:zentor,zentor_objects"
    "tamsil:tamsil,tamsil_objects"
    "common:quillar_common,quillar_grid,quillar_layout,quillar_picture,quillar_listbox"
    "basis:basis,basis_core,basis_dialogs"
    "pool:pool,pool_core,pool_dialogs"
    "sport:sport,sport_core,sport_dialogs,sport_icons"
    "last:last,last_core,last_dialogs"
    "nabrel:nabrel,nabrel_core,nabrel_dialogs"
    "modules_common:modules_common"
    "framework:platform_framework"
    "win:platform_win"
    "window:platform_window"
    "gui:platform_gui"
    "gui_display:platform_gui_display"
    "gui_controls:platform_gui_controls"
    "gui_dialogs:platform_gui_dialogs"
    "gui_frame:platform_gui_frame"
    "ipc:platform_ipc"
    "dbengine:platform_dbengine"
    "zip:platform_zip"
    "office:platform_office"
    "progress:platform_progress"
    "progress_display:platform_progress_display"
    "print:platform_print"
    "fuzzyset:platform_fuzzyset"
    "planner:platform_planner,tarvolin")

function(quillar_write_dependencies file)
  set(lines "")
  foreach(entry IN LISTS QUILLAR_DEPENDENCY_NODES)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 node)
    list(GET parts 1 members)
    string(REPLACE "," ";" members "${members}")
    foreach(member IN LISTS members)
      set(node_of_${member} ${node})
    endforeach()
    set(members_of_${node} ${members})
  endforeach()
  foreach(entry IN LISTS QUILLAR_DEPENDENCY_NODES)
    string(REGEX REPLACE ":.*" "" node "${entry}")
    set(used "")
    foreach(member IN LISTS members_of_${node})
      if(NOT TARGET ${member})
        continue()
      endif()
      get_target_property(type ${member} TYPE)
      set(libraries "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libraries ${member} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${member} INTERFACE_LINK_LIBRARIES)
      foreach(library IN LISTS libraries interface)
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" library "${library}")
        if(DEFINED node_of_${library} AND NOT node_of_${library} STREQUAL node)
          list(APPEND used ${node_of_${library}})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES used)
    list(SORT used)
    foreach(other IN LISTS used)
      string(APPEND lines "${node} ${other}\n")
    endforeach()
  endforeach()
  get_property(stubs GLOBAL PROPERTY QUILLAR_IMPORT_STUBS)
  foreach(stub IN LISTS stubs)
    string(APPEND lines "${stub} stub\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

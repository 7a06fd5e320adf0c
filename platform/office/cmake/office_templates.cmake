# quillar_office_templates(FOLDER): every main document source FOLDER/<NAME>.txt becomes the main document
# WORD/<NAME> beside the programs (from where a new data root's Word folder gets it). Adding a letter is
# adding its source; the folder's *.list files (the nutrient list) and *.teil files (parts several letters
# share) are read by the sources that name them.
function(quillar_office_templates folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.txt)
  file(GLOB lists CONFIGURE_DEPENDS ${folder}/*.list ${folder}/*.teil)
  set(outputs)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    string(REGEX REPLACE "\\.txt$" "" name ${name})
    set(output ${QUILLAR_OUTPUT_DIR}/WORD/${name})
    add_custom_command(OUTPUT ${output}
                       COMMAND letter_template_writer ${source} ${output}
                       DEPENDS letter_template_writer ${source} ${lists}
                       COMMENT "Writing the main document ${name}")
    list(APPEND outputs ${output})
  endforeach()
  string(MD5 tag ${folder})
  string(SUBSTRING ${tag} 0 8 tag)
  add_custom_target(office_templates_${tag} ALL DEPENDS ${outputs})
  add_dependencies(office_templates office_templates_${tag})
endfunction()

# quillar_office_workbooks(FOLDER): every workbook source FOLDER/<NAME>.txt becomes the workbooks
# WORD/<NAME>.XLS and WORD/<NAME>X.XLSM beside the programs, the names the spreadsheet's start opens for a
# word processor before and from version 12 (the same package under both).
function(quillar_office_workbooks folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.txt)
  set(outputs)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    set(older ${QUILLAR_OUTPUT_DIR}/WORD/${name}.XLS)
    set(newer ${QUILLAR_OUTPUT_DIR}/WORD/${name}X.XLSM)
    add_custom_command(OUTPUT ${older} ${newer}
                       COMMAND workbook_template_writer ${source} ${older} ${newer}
                       DEPENDS workbook_template_writer ${source}
                       COMMENT "Writing the workbook ${name}")
    list(APPEND outputs ${older} ${newer})
  endforeach()
  string(MD5 tag ${folder})
  string(SUBSTRING ${tag} 0 8 tag)
  add_custom_target(office_workbooks_${tag} ALL DEPENDS ${outputs})
  add_dependencies(office_templates office_workbooks_${tag})
endfunction()

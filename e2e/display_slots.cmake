# Read by ctest after the scenarios are listed: each scenario takes one of a few display slots (resource
# locks), one for every two cores of the machine that runs ctest, at least two (one on one core). A scenario
# mostly waits on its X server and the program (a third of a core on two cores), so one at a time made the
# scenarios alone outlast all the other tests there; more of them starting programs at once, beside the
# other tests, wait for each other past their patience. scripts/test gives ctest two slots more than the
# cores, so that the scenarios, which start first, leave the cores' slots to the other tests.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT cores MATCHES "^[0-9]+$")
  set(cores 2)
endif()
math(EXPR slots "${cores} / 2")
if(cores GREATER_EQUAL 2 AND slots LESS 2)
  set(slots 2)
elseif(slots LESS 1)
  set(slots 1)
endif()
set(index 0)
foreach(scenario IN LISTS e2e_tests_TESTS e2e_server_tests_TESTS)
  math(EXPR slot "${index} % ${slots}")
  set_tests_properties("${scenario}" PROPERTIES RESOURCE_LOCK e2e_display_${slot})
  math(EXPR index "${index} + 1")
endforeach()

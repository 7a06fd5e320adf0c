# Read by ctest after the scenarios are listed: the scenarios on the tests' server carry the label of the
# server tests beside their own.
if(e2e_server_tests_TESTS)
  set_tests_properties(${e2e_server_tests_TESTS} PROPERTIES LABELS "e2e;server")
endif()

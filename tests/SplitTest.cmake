# Run after a split test's executable is built (see brisko_add_test's SPLIT): lists its test
# functions and writes one CTest case per function into OUTPUT, so that CTest runs them in parallel.
# Inputs: TEST_EXECUTABLE, TEST_NAME, OUTPUT, LABELS, TIMEOUT, ENVIRONMENT (";" as "|").
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${TEST_EXECUTABLE}" -functions
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions failed (${result}): ${errors}")
endif()
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(REPLACE "|" ";" labels "${LABELS}")
set(cases "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_]+)\\(\\)$")
    set(function "${CMAKE_MATCH_1}")
    string(APPEND cases
      "add_test([=[${TEST_NAME}:${function}]=] [=[${TEST_EXECUTABLE}]=] [=[${function}]=])\n"
      "set_tests_properties([=[${TEST_NAME}:${function}]=] PROPERTIES ENVIRONMENT [=[${environment}]=]"
      " LABELS [=[${labels}]=] TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
if(cases STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions listed no test functions")
endif()
file(WRITE "${OUTPUT}" "${cases}")

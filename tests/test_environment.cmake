# Read by ctest before it runs any test (TEST_INCLUDE_FILES): ctest clears
# and sets its own environment as tests/test_environment.sh says, so every
# test, a test program as much as a script, starts from it.
execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/test_environment.sh" --changes
                OUTPUT_VARIABLE orbelin_changes RESULT_VARIABLE orbelin_status)
if(NOT orbelin_status EQUAL 0)
    message(FATAL_ERROR "tests/test_environment.sh --changes failed (${orbelin_status})")
endif()
string(REPLACE "\n" ";" orbelin_changes "${orbelin_changes}")
foreach(orbelin_change IN LISTS orbelin_changes)
    if(orbelin_change MATCHES "^unset (.+)$")
        unset(ENV{${CMAKE_MATCH_1}})
    elseif(orbelin_change MATCHES "^set ([^=]+)=(.*)$")
        set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
    endif()
endforeach()

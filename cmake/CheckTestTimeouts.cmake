# cmake -DBUILD_DIR=<build tree> -P CheckTestTimeouts.cmake
# Fails naming every CTest test of the tree that has no time limit of its
# own (CTest's default is about four months).
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD_DIR}" --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests of ${BUILD_DIR}")
endif()

string(JSON numTests LENGTH "${listing}" tests)

# Quick path: as many TIMEOUT properties as tests (a test names each
# property once).
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" limits "${listing}")
list(LENGTH limits numLimits)
if(numLimits EQUAL numTests)
    message(STATUS "${numTests} tests, each with a time limit")
    return()
endif()

set(withoutLimit "")
math(EXPR last "${numTests} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${listing}" tests ${i} name)
    set(limited FALSE)
    string(JSON numProperties ERROR_VARIABLE noProperties LENGTH "${listing}" tests ${i} properties)
    if(NOT noProperties AND numProperties GREATER 0)
        math(EXPR lastProperty "${numProperties} - 1")
        foreach(p RANGE ${lastProperty})
            string(JSON property GET "${listing}" tests ${i} properties ${p} name)
            if(property STREQUAL "TIMEOUT")
                set(limited TRUE)
            endif()
        endforeach()
    endif()
    if(NOT limited)
        list(APPEND withoutLimit "${name}")
    endif()
endforeach()

if(withoutLimit)
    list(JOIN withoutLimit "\n  " names)
    message(FATAL_ERROR "tests without a TIMEOUT:\n  ${names}")
endif()
message(STATUS "${numTests} tests, each with a time limit")

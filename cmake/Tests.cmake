if(WIN32)
    # Cross builds: Debian ships GoogleTest's sources, build them for the target.
    if(NOT TARGET GTest::gtest)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    endif()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# vantreel_test_program_labels(<program> <label>...): the target
# test-programs-<label> of each of the program's labels, its directory's
# LABELS included, builds the program. Legs that build only part of a tree
# (tools/ci/sanitizers.sh) name the labels they run, so a new suite joins them
# by its label. Deferred to the end of the directory, whose LABELS may be set
# after the program.
function(vantreel_test_program_labels program)
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL _vantreel_test_program_labels [[${program}]] [[${ARGN}]])")
endfunction()

function(_vantreel_test_program_labels program labels)
    get_directory_property(directoryLabels LABELS)
    foreach(label IN LISTS labels directoryLabels)
        if(NOT TARGET test-programs-${label})
            add_custom_target(test-programs-${label})
        endif()
        add_dependencies(test-programs-${label} ${program})
    endforeach()
endfunction()

# Every test has a time limit: a deadlock fails with the test's name within
# minutes instead of holding the run until its own limit. Discovered tests get
# it through the PROPERTIES of gtest_discover_tests, the others through
# vantreel_test_timeout; a test that needs longer sets its own.
set(VANTREEL_TEST_TIMEOUT 300 CACHE STRING "Seconds a CTest test may run before it fails")

function(vantreel_test_timeout)
    set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${VANTREEL_TEST_TIMEOUT})
endfunction()

# vantreel_add_test(name SOURCES ... LIBS ... [LABELS ...])
function(vantreel_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    vantreel_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${VANTREEL_TEST_TIMEOUT})
    vantreel_test_program_labels(${name} ${ARG_LABELS})
endfunction()

# Settings for the Windows plug-ins, cross-built with mingw-w64
# (tools/build-windows.sh, cmake/toolchains). Included before any target.
include_guard(GLOBAL)

# Static C and C++ run-times: the DLLs import nothing but Windows' own DLLs,
# so they load on any Windows without mingw's run-time DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)
# Release DLLs without their symbol tables (JUCE's make them five times larger).
add_link_options($<$<CONFIG:Release>:-s>)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # Without these, 32-bit code does its double arithmetic on the x87 unit
    # (80-bit intermediates, another rounding than SSE2) and the plug-in would
    # sound slightly different from the 64-bit builds.
    add_compile_options(-msse2 -mfpmath=sse)
endif()

# Test programs run under wine (tools/windows/wine-run.sh); CTest asks them for
# their test lists at test time, when the wine prefix exists.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# fst-dev's VST 2.4 interface headers suit any target, but they live in
# /usr/include, which the cross compilers rightly do not search (Linux's own
# headers are there): reach them through a folder that holds only them.
set(vantreelFstInclude "${CMAKE_BINARY_DIR}/fst-include")
if(NOT EXISTS "${vantreelFstInclude}/pluginterfaces/fst/fst.h")
    file(MAKE_DIRECTORY "${vantreelFstInclude}/pluginterfaces")
    file(CREATE_LINK /usr/include/pluginterfaces/fst "${vantreelFstInclude}/pluginterfaces/fst" SYMBOLIC)
endif()
include_directories(SYSTEM "${vantreelFstInclude}")

# Sanitizer builds: VANTREEL_SANITIZE lists the sanitizers (e.g.
# "address;undefined") that every target of this tree is built with, JUCE's
# shared library included, so reports point into any of them.
#
# The top-level CMakeLists includes it before any target is defined, so the
# flags reach every target.
include_guard(GLOBAL)

set(VANTREEL_SANITIZE "" CACHE STRING
    "Sanitizers to build every target with, e.g. address;undefined (empty: none)")

if(VANTREEL_SANITIZE)
    list(JOIN VANTREEL_SANITIZE "," vantreel_sanitizers)

    # Stop at the first report of any kind: a test that runs on after
    # undefined behaviour proves nothing.
    add_compile_options(
        -fsanitize=${vantreel_sanitizers}
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${vantreel_sanitizers})

    message(STATUS "Sanitizers: ${vantreel_sanitizers}")
endif()

# JUCE for the mingw cross builds of the Windows plug-ins (cmake/toolchains).
#
# Debian's JUCE package config cannot be used as it is: its version file
# refuses 32-bit builds (it was written for the 64-bit machine it came from),
# and it registers the installed modules, one of which needs a fix for 32-bit
# mingw. So its CMake helpers are included directly and the modules are added
# from a copy in the build tree, patched there; the installed ones stay as
# they are.
#
# VANTREEL_WINDOWS_DEPS: the prefix holding static libpng and libjpeg built
# for this target (tools/windows/image-libs.sh): Debian's JUCE has no copies
# of its own, and Debian has no mingw builds of them.
include_guard(GLOBAL)

set(VANTREEL_WINDOWS_DEPS "" CACHE PATH "Prefix with static libpng and libjpeg for this Windows target")
if(NOT EXISTS "${VANTREEL_WINDOWS_DEPS}/lib/libpng16.a" OR NOT EXISTS "${VANTREEL_WINDOWS_DEPS}/lib/libjpeg.a")
    message(FATAL_ERROR "VANTREEL_WINDOWS_DEPS must hold lib/libpng16.a and lib/libjpeg.a "
                        "(tools/build-windows.sh builds them)")
endif()

find_path(VANTREEL_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/x86_64-linux-gnu /usr/lib
    PATH_SUFFIXES cmake/JUCE-7.0.5
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(VANTREEL_JUCEAIDE juceaide
    PATHS /usr/lib/x86_64-linux-gnu/juce /usr/lib/juce NO_DEFAULT_PATH)
if(NOT VANTREEL_JUCE_CMAKE_DIR OR NOT VANTREEL_JUCEAIDE)
    message(FATAL_ERROR "Debian's juce-modules-source is needed (JUCE's CMake helpers and juceaide)")
endif()

# The modules this tree uses, with what they depend on.
set(vantreel_juce_modules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors juce_audio_plugin_client)

set(JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-modules" CACHE INTERNAL "The path to JUCE modules")
set(installedModules /usr/share/juce/modules)
# The copy is made again when the installed package changes (its version is
# the stamp's content) or the patch below does (the -v<n> in the name).
set(modulesStamp "${JUCE_MODULES_DIR}/.copied-v1")
# The modules themselves come with juce-modules-source-data.
execute_process(COMMAND dpkg-query -W "-f=\${Version}" juce-modules-source-data
    OUTPUT_VARIABLE installedJuceVersion ERROR_QUIET)
if(NOT installedJuceVersion)
    message(FATAL_ERROR "Debian's juce-modules-source-data is needed (with juce-modules-source)")
endif()
set(modulesKey "juce-modules-source-data=${installedJuceVersion}")
set(copiedJuceVersion "")
if(EXISTS "${modulesStamp}")
    file(READ "${modulesStamp}" copiedJuceVersion)
endif()
# An upgrade also reconfigures a tree that is only built again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /var/lib/dpkg/info/juce-modules-source-data.list)

if(NOT copiedJuceVersion STREQUAL modulesKey)
    file(REMOVE_RECURSE "${JUCE_MODULES_DIR}")
    foreach(module IN LISTS vantreel_juce_modules)
        file(COPY "${installedModules}/${module}" DESTINATION "${JUCE_MODULES_DIR}")
    endforeach()

    # JUCE 7.0.5 takes its own __uuidof replacement for 32-bit mingw, which
    # that compiler rejects; mingw-w64 has __uuidof in both widths. Keep only
    # the half of the test that means "the compiler has no __uuidof".
    set(comPtr "${JUCE_MODULES_DIR}/juce_core/native/juce_win32_ComSmartPtr.h")
    file(READ "${comPtr}" text)
    set(before "#if (JUCE_MINGW && JUCE_32BIT) || (! defined (_MSC_VER) && ! defined (__uuidof))")
    set(after "#if ! defined (_MSC_VER) && ! defined (__uuidof)")
    string(FIND "${text}" "${before}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${comPtr}: the line to patch has changed")
    endif()
    string(REPLACE "${before}" "${after}" text "${text}")
    file(WRITE "${comPtr}" "${text}")

    file(WRITE "${modulesStamp}" "${modulesKey}")
endif()

include("${VANTREEL_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${VANTREEL_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${VANTREEL_JUCEAIDE}")
endif()

foreach(module IN LISTS vantreel_juce_modules)
    juce_add_module("${JUCE_MODULES_DIR}/${module}" ALIAS_NAMESPACE juce)
endforeach()

# The image libraries JUCE's PNG and JPEG loaders are compiled against (the
# Linux build gets the same from pkg-config), and mingw's zlib.
add_library(vantreel_windows_image_libs INTERFACE)
target_include_directories(vantreel_windows_image_libs SYSTEM INTERFACE "${VANTREEL_WINDOWS_DEPS}/include")
target_link_libraries(vantreel_windows_image_libs INTERFACE
    "${VANTREEL_WINDOWS_DEPS}/lib/libpng16.a"
    "${VANTREEL_WINDOWS_DEPS}/lib/libjpeg.a"
    "/usr/${VANTREEL_MINGW_TRIPLE}/lib/libz.a")

# Shared part of the mingw toolchain files; VANTREEL_MINGW_TRIPLE names the target.
set(CMAKE_C_COMPILER   ${VANTREEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTREEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VANTREEL_MINGW_TRIPLE}-windres)

# Libraries and headers of the target come from the mingw tree and from the
# prefixes given in CMAKE_PREFIX_PATH (the image libraries); programs such as
# juceaide run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTREEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the test programs under wine (with the prefix it makes once).
get_filename_component(vantreelWineRun "${CMAKE_CURRENT_LIST_DIR}/../../tools/windows/wine-run.sh" ABSOLUTE)
if(VANTREEL_MINGW_TRIPLE MATCHES "^i686")
    set(CMAKE_CROSSCOMPILING_EMULATOR "${vantreelWineRun};x86")
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${vantreelWineRun};x64")
endif()

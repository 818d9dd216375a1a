# The host tests (tests/vst2, tests/mono) built for Windows and run under
# wine: the sources are the Linux ones, with a <dlfcn.h> on Windows' loader
# (tests/vst2/win) and the editor tests in a Win32 host window.

set(VANTREEL_WINDOWS_HOST_TEST_DIR "${PROJECT_SOURCE_DIR}/tests/vst2/win")

function(vantreel_windows_host_test target)
    target_include_directories(${target} BEFORE PRIVATE "${VANTREEL_WINDOWS_HOST_TEST_DIR}")
    target_sources(${target} PRIVATE
        "${PROJECT_SOURCE_DIR}/tests/vst2/EditorTests.cpp"
        "${PROJECT_SOURCE_DIR}/tests/vst2/Screenshot.cpp"
        "${VANTREEL_WINDOWS_HOST_TEST_DIR}/HostWindowWin32.cpp"
        "${VANTREEL_WINDOWS_HOST_TEST_DIR}/WindowsHostTests.cpp")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/vst2")
    target_link_libraries(${target} PRIVATE user32 gdi32 shell32)
    set_property(TARGET ${target} APPEND PROPERTY COMPILE_DEFINITIONS NOMINMAX WIN32_LEAN_AND_MEAN)
endfunction()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(VANTREEL_WINDOWS_ARCH x86)
    # Emulated 32-bit runs (qemu) may round the last bit of a few results
    # differently from the hardware the Linux build ran on.
    set(vantreelRenderLimit 1e-6)
else()
    set(VANTREEL_WINDOWS_ARCH x64)
    set(vantreelRenderLimit 0)   # bit for bit
endif()

set(VANTREEL_LINUX_BUILD "" CACHE PATH
    "A Linux build of this tree: the Windows DLLs' renders are compared with its plug-ins'")

# vantreel_windows_plugin_checks(<plug-in target> <Linux plug-in file name>)
# The DLL's exports and imports (statically), and its render against the
# Linux build's.
function(vantreel_windows_plugin_checks pluginTarget linuxName)
    set(tools "${PROJECT_SOURCE_DIR}/tools/windows")
    add_test(NAME windows.${VANTREEL_WINDOWS_ARCH}.${pluginTarget}.exports_and_imports
        COMMAND bash "${tools}/check-dll.sh" ${VANTREEL_WINDOWS_ARCH} "$<TARGET_FILE:${pluginTarget}>")
    add_test(NAME windows.${VANTREEL_WINDOWS_ARCH}.${pluginTarget}.render_matches_linux
        COMMAND bash "${tools}/compare-render.sh" ${VANTREEL_WINDOWS_ARCH} "${VANTREEL_LINUX_BUILD}" "${linuxName}"
                "$<TARGET_FILE:vantreel_render>" "$<TARGET_FILE:${pluginTarget}>" ${vantreelRenderLimit})
    set_tests_properties(windows.${VANTREEL_WINDOWS_ARCH}.${pluginTarget}.exports_and_imports
                         windows.${VANTREEL_WINDOWS_ARCH}.${pluginTarget}.render_matches_linux
        PROPERTIES LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 600)
endfunction()

# One JUCE build shared by every JUCE target (both plug-ins, their tests and
# tools): the modules are compiled once into vantreel_juce, and consumers get
# its include paths (as system headers) and definitions through the interface.
if(WIN32)
    include(JuceWindows)   # mingw cross builds: no package config check, patched module copy
    set(vantreel_juce_image_libs vantreel_windows_image_libs)
else()
    find_package(JUCE 7.0.5 CONFIG REQUIRED)
    set(vantreel_juce_image_libs juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

add_library(vantreel_juce STATIC)

target_link_libraries(vantreel_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_processors
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        ${vantreel_juce_image_libs})   # Debian's JUCE decodes PNG and JPEG with the system libraries

target_compile_definitions(vantreel_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STANDALONE_APPLICATION=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        # The editor keeps its own size on Windows: JUCE would rescale it to
        # each monitor's scale by itself, which no host asked for.
        JUCE_WIN_PER_MONITOR_DPI_AWARE=0
        JucePlugin_Build_Standalone=0)

target_compile_definitions(vantreel_juce
    INTERFACE $<TARGET_PROPERTY:vantreel_juce,COMPILE_DEFINITIONS>)
target_include_directories(vantreel_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:vantreel_juce,INCLUDE_DIRECTORIES>)

# JUCE's events module is compiled through vst2/JuceEvents.cpp, which adds a
# way to end its timer thread (an unload that leaves instances open).
set(vantreel_juce_modules_dir "${JUCE_MODULES_DIR}")
if(NOT vantreel_juce_modules_dir)
    set(vantreel_juce_modules_dir /usr/share/juce/modules)
endif()
set_source_files_properties("${vantreel_juce_modules_dir}/juce_events/juce_events.cpp"
    TARGET_DIRECTORY vantreel_juce PROPERTIES HEADER_FILE_ONLY ON)
target_sources(vantreel_juce PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../vst2/JuceEvents.cpp")
target_include_directories(vantreel_juce PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../vst2")

# JUCE's own sources are not ours to keep warning-free.
target_compile_options(vantreel_juce PRIVATE -w)

# Every copy of a juce::URL (the info screen's link) copies an empty
# MemoryBlock with memcpy (nullptr, nullptr, 0): harmless, but UBSan stops on it.
if("undefined" IN_LIST VANTREEL_SANITIZE)
    target_compile_options(vantreel_juce PRIVATE -fno-sanitize=nonnull-attribute)
endif()

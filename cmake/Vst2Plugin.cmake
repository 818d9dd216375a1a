# vantreel_add_vst2_plugin(<target>
#     NAME <product name>            e.g. "Vantreel" (also the file name: <build>/plugins/<NAME>.so)
#     [FILE_NAME <file name>]        the file name without ".so" when it differs from NAME
#     UNIQUE_ID <four characters>    e.g. Qf99
#     VERSION <major.minor.patch>
#     VENDOR <vendor name>
#     SOURCES <plug-in sources, including the createPluginFilter factory>
#     LIBS <libraries holding the processor and editor code>)
#
# Builds a VST 2.4 plug-in module from JUCE's VST2 wrapper and plug-in
# utilities, compiled here with this plug-in's identity; all other JUCE code
# comes from vantreel_juce. The module exports VSTPluginMain and main (64-bit
# Windows: VSTPluginMain only), and on Linux vantreelKernelSet for the
# benchmark and the tests.
set(VANTREEL_VST2_DIR "${CMAKE_CURRENT_LIST_DIR}/../vst2")
get_filename_component(VANTREEL_VST2_DIR "${VANTREEL_VST2_DIR}" ABSOLUTE)

function(vantreel_add_vst2_plugin target)
    cmake_parse_arguments(ARG "" "NAME;FILE_NAME;UNIQUE_ID;VERSION;VENDOR" "SOURCES;LIBS" ${ARGN})

    if(NOT ARG_FILE_NAME)
        set(ARG_FILE_NAME "${ARG_NAME}")
    endif()

    string(LENGTH "${ARG_UNIQUE_ID}" idLength)
    if(NOT idLength EQUAL 4)
        message(FATAL_ERROR "vantreel_add_vst2_plugin: UNIQUE_ID must have four characters")
    endif()

    # Four characters packed into 32 bits, the first in the most significant byte.
    set(uniqueId "0x")
    foreach(i RANGE 3)
        string(SUBSTRING "${ARG_UNIQUE_ID}" ${i} 1 c)
        string(HEX "${c}" hex)
        string(APPEND uniqueId "${hex}")
    endforeach()

    string(REPLACE "." ";" versionParts "${ARG_VERSION}")
    list(GET versionParts 0 major)
    list(GET versionParts 1 minor)
    list(GET versionParts 2 patch)
    math(EXPR versionCode "(${major} << 16) | (${minor} << 8) | ${patch}" OUTPUT_FORMAT HEXADECIMAL)

    set(juceClient "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    if(NOT JUCE_MODULES_DIR)
        set(juceClient "/usr/share/juce/modules/juce_audio_plugin_client")
    endif()

    add_library(${target} MODULE
        ${ARG_SOURCES}
        "${VANTREEL_VST2_DIR}/Vst2Entry.cpp"
        "${VANTREEL_VST2_DIR}/EffectRegistry.cpp"
        "${VANTREEL_VST2_DIR}/HostBuffers.cpp"
        "${VANTREEL_VST2_DIR}/MessageLoop.cpp"
        "${VANTREEL_VST2_DIR}/JuceVst2Wrapper.cpp"
        "${juceClient}/juce_audio_plugin_client_utils.cpp")

    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_FILE_NAME}"
        SUFFIX "${CMAKE_SHARED_MODULE_SUFFIX}"   # .so, and .dll in the Windows builds
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/plugins"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)

    target_include_directories(${target} PRIVATE "${VANTREEL_VST2_DIR}")

    target_compile_definitions(${target} PRIVATE
        JUCE_MODULE_AVAILABLE_juce_audio_plugin_client=1
        JucePlugin_Build_VST=1
        JucePlugin_Build_VST3=0
        JucePlugin_Build_AU=0
        JucePlugin_Build_AUv3=0
        JucePlugin_Build_AAX=0
        JucePlugin_Build_Unity=0
        JucePlugin_Build_LV2=0
        JucePlugin_Enable_ARA=0
        JucePlugin_Name="${ARG_NAME}"
        JucePlugin_Desc="${ARG_NAME}"
        JucePlugin_Manufacturer="${ARG_VENDOR}"
        JucePlugin_ManufacturerWebsite=""
        JucePlugin_ManufacturerEmail=""
        JucePlugin_ManufacturerCode=0x51666c62
        JucePlugin_PluginCode=${uniqueId}
        JucePlugin_VSTUniqueID=${uniqueId}
        JucePlugin_VSTCategory=kPlugCategEffect
        JucePlugin_IsSynth=0
        JucePlugin_WantsMidiInput=0
        JucePlugin_ProducesMidiOutput=0
        JucePlugin_IsMidiEffect=0
        JucePlugin_EditorRequiresKeyboardFocus=0
        JucePlugin_Version=${ARG_VERSION}
        JucePlugin_VersionCode=${versionCode}
        JucePlugin_VersionString="${ARG_VERSION}"
        # Hosts get the version as 0x20001, not JUCE's decimal re-encoding.
        JUCE_VST_RETURN_HEX_VERSION_NUMBER_DIRECTLY=1)

    # JUCE's own sources (its wrapper, with the reads of its private members):
    # its entry is renamed (ours wraps it) and its warnings are not ours to fix.
    set(clientDefinitions "VSTPluginMain=vantreelJuceVSTPluginMain")
    if(WIN32)
        # JUCE's Windows entry is __declspec (dllexport), which exports it
        # (renamed) beside the .def file's names: make that attribute a
        # harmless one in JUCE's sources, so only the .def file decides.
        list(APPEND clientDefinitions "dllexport=unused")
    endif()
    set_source_files_properties(
        "${VANTREEL_VST2_DIR}/JuceVst2Wrapper.cpp"
        "${juceClient}/juce_audio_plugin_client_utils.cpp"
        TARGET_DIRECTORY ${target}
        PROPERTIES
            COMPILE_DEFINITIONS "${clientDefinitions}"
            COMPILE_OPTIONS "-w")

    # fst-dev marks its undocumented names with #warning, which GCC 12 cannot
    # silence by pragma.
    set_source_files_properties(
        "${VANTREEL_VST2_DIR}/Vst2Entry.cpp"
        "${VANTREEL_VST2_DIR}/EffectRegistry.cpp"
        TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-Wno-cpp")

    target_link_libraries(${target} PRIVATE ${ARG_LIBS} vantreel_juce)
    if(WIN32)
        # Windows: a .def file names the exports (a version script is ELF only).
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            target_sources(${target} PRIVATE "${VANTREEL_VST2_DIR}/exports-x86.def")
        else()
            target_sources(${target} PRIVATE "${VANTREEL_VST2_DIR}/exports-x64.def")
        endif()
        target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    else()
        target_link_options(${target} PRIVATE
            "LINKER:--version-script=${VANTREEL_VST2_DIR}/exports.map"
            "LINKER:--no-undefined")
    endif()

    vantreel_warnings(${target})
endfunction()

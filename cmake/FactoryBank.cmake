# vantreel_generate_factory_bank(<output .cpp>)
# The factory bank is kept as an XML file and compiled in as a string
# (makeFactoryBankString, processor/ProgramBank.h).
include_guard(GLOBAL)

function(vantreel_generate_factory_bank output)
    set(factoryBankXml "${PROJECT_SOURCE_DIR}/resources/FactoryBank.xml")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${factoryBankXml}")
    file(READ "${factoryBankXml}" VANTREEL_FACTORY_BANK_XML)
    string(STRIP "${VANTREEL_FACTORY_BANK_XML}" VANTREEL_FACTORY_BANK_XML)
    configure_file("${PROJECT_SOURCE_DIR}/processor/FactoryBank.cpp.in" "${output}" @ONLY)
endfunction()

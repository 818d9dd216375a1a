# Warnings for our own targets; JUCE and other third-party headers come in as
# system includes and stay quiet.
function(vantreel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VANTREEL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

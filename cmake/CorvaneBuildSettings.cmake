# The compiler and linker settings of the project, carried by interface targets that each
# target links instead of directory-wide flags, so that every target states what it takes.
#
# corvane_build_settings: warnings (errors under CORVANE_WERROR), no Q_FOREACH, and the
# sanitizer or fuzzer instrumentation of the build. Every target links it.
# corvane_strict_strings: no implicit conversion between 8-bit strings and QString, for the
# tool's and the sample agent's own code.

add_library(corvane_build_settings INTERFACE)
target_compile_options(corvane_build_settings INTERFACE -Wall -Wextra $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
target_compile_definitions(corvane_build_settings INTERFACE QT_NO_FOREACH)
if(CORVANE_SANITIZE)
    target_compile_options(corvane_build_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(corvane_build_settings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(CORVANE_FUZZ)
    # All code is instrumented for coverage; only the fuzz targets link libFuzzer's main.
    target_compile_options(corvane_build_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(corvane_build_settings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

add_library(corvane_strict_strings INTERFACE)
target_compile_definitions(corvane_strict_strings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)

# corvane_check_build_settings(<dir>)
# Stops the configuration when a target of <dir> or below does not link corvane_build_settings.
function(corvane_check_build_settings dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
            get_target_property(libraries ${target} LINK_LIBRARIES)
            if(NOT corvane_build_settings IN_LIST libraries)
                message(FATAL_ERROR "Target ${target} does not link corvane_build_settings")
            endif()
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        corvane_check_build_settings("${subdirectory}")
    endforeach()
endfunction()

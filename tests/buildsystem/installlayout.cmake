# Installs the build into an empty prefix and checks that only the tool lands there.
# cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch dir> -P installlayout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
file(REMOVE_RECURSE "${PREFIX}")
if(NOT installed STREQUAL "bin/corvane-cli")
    message(FATAL_ERROR "installed '${installed}', expected only 'bin/corvane-cli'")
endif()

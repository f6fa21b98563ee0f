# SPDX-License-Identifier: GPL-3.0-or-later
# Each test function of a QtTest executable as a CTest test of its own, the way GoogleTest's
# cases are found: when CTest starts and the executable is newer than the last list, it is asked
# for its functions (`-functions`), and every function NAME becomes the test TARGET.NAME that runs
# `TARGET NAME`. The names found are left in the variable TARGET_CASES for later settings.

# marquelle_discover_qt_test_cases(TARGET WORKING_DIRECTORY dir [ENVIRONMENT ...]
#                                  [PROPERTIES name value ...])
# ENVIRONMENT applies to the listing, PROPERTIES and WORKING_DIRECTORY to every case.
function(marquelle_discover_qt_test_cases target)
    cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "ENVIRONMENT;PROPERTIES" ${ARGN})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_qt")
    set(cases_file "${base}_cases.cmake")
    string(CONCAT content
        "set(qt_test_environment [==[${ARG_ENVIRONMENT}]==])\n"
        "set(qt_test_properties [==[${ARG_PROPERTIES}]==])\n"
        "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
        "  if(NOT EXISTS [==[${cases_file}]==] OR\n"
        "     NOT [==[${cases_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
        "     NOT [==[${cases_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    include([==[${CMAKE_CURRENT_FUNCTION_LIST_FILE}]==])\n"
        "    marquelle_write_qt_test_cases(\n"
        "      CMAKE [==[${CMAKE_COMMAND}]==]\n"
        "      TARGET [==[${target}]==]\n"
        "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
        "      WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]\n"
        "      OUTPUT [==[${cases_file}]==]\n"
        "      ENVIRONMENT \"\${qt_test_environment}\"\n"
        "      PROPERTIES \"\${qt_test_properties}\")\n"
        "  endif()\n"
        "  include([==[${cases_file}]==])\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# Run by CTest: asks the executable for its test functions and writes the file of their tests.
function(marquelle_write_qt_test_cases)
    cmake_parse_arguments(ARG "" "CMAKE;TARGET;EXECUTABLE;WORKING_DIRECTORY;OUTPUT"
        "ENVIRONMENT;PROPERTIES" ${ARGN})
    execute_process(
        COMMAND "${ARG_CMAKE}" -E env ${ARG_ENVIRONMENT} "${ARG_EXECUTABLE}" -functions
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE status
        TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARG_EXECUTABLE} -functions failed (${status}):\n${listing}${errors}")
    endif()
    set(properties "")
    foreach(word IN LISTS ARG_PROPERTIES)
        string(APPEND properties " [==[${word}]==]")
    endforeach()
    set(text "")
    set(names "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
            set(function "${CMAKE_MATCH_1}")
            set(name "${ARG_TARGET}.${function}")
            string(APPEND text
                "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[${function}]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES"
                " WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]${properties})\n")
            string(APPEND names " [==[${name}]==]")
        endif()
    endforeach()
    if(names STREQUAL "")
        message(FATAL_ERROR "${ARG_EXECUTABLE} -functions named no test function:\n${listing}${errors}")
    endif()
    string(APPEND text "set(${ARG_TARGET}_CASES${names})\n")
    file(WRITE "${ARG_OUTPUT}" "${text}")
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of BUILD_DIR into OUTPUT_DIR and checks that it holds every file that
# the patterns in FILES name, depends on every package in DEPENDENCIES, names HOMEPAGE, that its
# desktop entries hold the DESKTOP_KEYS (NAME.desktop:LINE), and that lintian finds nothing in
# it: no error, no warning, and no informational tag that is not overridden, but for the missing
# hardening of a build without Debian's flags (HARDENED off).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(
    COMMAND "${CPACK}" -G DEB -B "${OUTPUT_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
    WORKING_DIRECTORY "${BUILD_DIR}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(GLOB packages "${OUTPUT_DIR}/*.deb")
if(NOT status EQUAL 0 OR NOT packages)
    message(FATAL_ERROR "cpack made no package:\n${output}")
endif()
list(GET packages 0 package)

execute_process(COMMAND dpkg-deb --contents "${package}"
    OUTPUT_VARIABLE contents RESULT_VARIABLE status)
execute_process(COMMAND dpkg-deb --field "${package}" Depends
    OUTPUT_VARIABLE depends RESULT_VARIABLE depends_status)
execute_process(COMMAND dpkg-deb --field "${package}" Homepage
    OUTPUT_VARIABLE homepage OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE homepage_status)
set(unpacked "${OUTPUT_DIR}/unpacked")
execute_process(COMMAND dpkg-deb --extract "${package}" "${unpacked}" RESULT_VARIABLE extract_status)
if(NOT status EQUAL 0 OR NOT depends_status EQUAL 0 OR NOT homepage_status EQUAL 0
   OR NOT extract_status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${package}")
endif()

set(faults "")
foreach(pattern IN LISTS FILES)
    if(NOT contents MATCHES " \\./${pattern}\n")
        string(APPEND faults "  no file matching ${pattern}\n")
    endif()
endforeach()
foreach(pattern IN LISTS DEPENDENCIES)
    if(NOT depends MATCHES "(^|, )${pattern}")
        string(APPEND faults "  no dependency matching ${pattern}\n")
    endif()
endforeach()
if(NOT homepage STREQUAL HOMEPAGE)
    string(APPEND faults "  Homepage is \"${homepage}\", not ${HOMEPAGE}\n")
endif()
foreach(key IN LISTS DESKTOP_KEYS)
    string(REGEX MATCH "^[^:]+" entry "${key}")
    string(REGEX REPLACE "^[^:]+:" "" line "${key}")
    file(STRINGS "${unpacked}/usr/share/applications/${entry}" lines)
    if(NOT line IN_LIST lines)
        string(APPEND faults "  ${entry} has no line ${line}\n")
    endif()
endforeach()

# Lintian as a distribution runs it, every tag shown; overridden ones are not.
execute_process(COMMAND lintian --display-info --pedantic "${package}"
    OUTPUT_VARIABLE lintian_output ERROR_VARIABLE lintian_errors RESULT_VARIABLE lintian_status)
if(lintian_status GREATER 1 OR lintian_status MATCHES "[^0-9]")
    string(APPEND faults "  lintian did not run (${lintian_status}): ${lintian_errors}\n")
endif()
string(REGEX MATCHALL "(^|\n)[EWIPX]: [^\n]*" tags "${lintian_output}")
foreach(tag IN LISTS tags)
    string(STRIP "${tag}" tag)
    if(NOT HARDENED AND tag MATCHES "^I: [^ ]+ hardening-no-(bindnow|fortify-functions) ")
        continue()
    endif()
    string(APPEND faults "  lintian: ${tag}\n")
endforeach()

if(faults)
    message(FATAL_ERROR "${package}:\n${faults}Depends: ${depends}\n${contents}")
endif()
message(STATUS "${package}: every file and dependency there\nDepends: ${depends}")

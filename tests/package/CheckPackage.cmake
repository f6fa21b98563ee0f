# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of BUILD_DIR into OUTPUT_DIR and checks that it holds every file that
# the patterns in FILES name and depends on every package in DEPENDENCIES.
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
if(NOT status EQUAL 0 OR NOT depends_status EQUAL 0)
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
if(faults)
    message(FATAL_ERROR "${package}:\n${faults}Depends: ${depends}\n${contents}")
endif()
message(STATUS "${package}: every file and dependency there\nDepends: ${depends}")

# SPDX-License-Identifier: GPL-3.0-or-later
# The compiler and linker flags a Debian package is built with, as dpkg-buildflags gives them
# with every hardening feature on: fortified functions, stack protector, read-only relocations
# bound at start (-z relro -z now); Debian's compiler makes position-independent programs by
# itself. scripts/package turns it on; any build folder can.
option(MARQUELLE_DEBIAN_BUILD_FLAGS "Build with the flags of dpkg-buildflags, hardening on" OFF)
if(NOT MARQUELLE_DEBIAN_BUILD_FLAGS)
    return()
endif()
find_program(MARQUELLE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "${MARQUELLE_DPKG_BUILDFLAGS}" --get ${kind}
        # The source folder is the one its file names are mapped from.
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
endforeach()
add_compile_options(${debian_CPPFLAGS} ${debian_CXXFLAGS})
add_link_options(${debian_LDFLAGS})

# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder (scripts/package runs it) packs what
# `cmake --install` installs under /usr, with the shared libraries' packages found by
# dpkg-shlibdeps and the soundfont as a dependency of its own.
set(MARQUELLE_SOUNDFONT_PACKAGE "timgm6mb-soundfont" CACHE STRING
    "The Debian package that holds MARQUELLE_SOUNDFONT")
set(MARQUELLE_PACKAGE_MAINTAINER "Marquelle developers <developers@marquelle.invalid>" CACHE STRING
    "The package's maintainer, as Debian writes it: Name <address>")

set(marquelle_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/marquelle")

# Debian looks for a package's licence in /usr/share/doc/PACKAGE/copyright.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/copyright" @ONLY CONTENT [==[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Marquelle
Upstream-Contact: @MARQUELLE_PACKAGE_MAINTAINER@
Source: @PROJECT_HOMEPAGE_URL@

Files: *
Copyright: 2026 the Marquelle developers
License: GPL-3.0-or-later

License: GPL-3.0-or-later
 This program is free software: you can redistribute it and/or modify it under
 the terms of the GNU General Public License as published by the Free Software
 Foundation, either version 3 of the License, or (at your option) any later
 version.
 .
 This program is distributed in the hope that it will be useful, but WITHOUT ANY
 WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A
 PARTICULAR PURPOSE. See the GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in "/usr/share/common-licenses/GPL-3".
]==])
install(FILES "${CMAKE_BINARY_DIR}/copyright" DESTINATION "${marquelle_doc_dir}")

# Beside it, what a user of the package reads: the release history (Debian's changelog format,
# this being a native package) and the user's part of the README, compressed as policy asks
# (-n: no name or time stamp inside, so that every build makes the same files); the demo show
# is the example, and its folder is linked from there.
set(marquelle_package_docs "${CMAKE_BINARY_DIR}/package-doc")
add_custom_command(
    OUTPUT "${marquelle_package_docs}/changelog.gz" "${marquelle_package_docs}/README.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${marquelle_package_docs}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/resources/package/changelog"
        "${marquelle_package_docs}/changelog"
    COMMAND ${CMAKE_COMMAND} "-DREADME=${PROJECT_SOURCE_DIR}/README.md"
        "-DOUTPUT=${marquelle_package_docs}/README"
        -P "${PROJECT_SOURCE_DIR}/cmake/UserReadme.cmake"
    COMMAND "${MARQUELLE_GZIP}" -9 -n -f "${marquelle_package_docs}/changelog"
        "${marquelle_package_docs}/README"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/package/changelog" "${PROJECT_SOURCE_DIR}/README.md"
        "${PROJECT_SOURCE_DIR}/cmake/UserReadme.cmake"
    COMMENT "Compressing the package's changelog and README"
    VERBATIM)
add_custom_target(marquelle_package_docs ALL
    DEPENDS "${marquelle_package_docs}/changelog.gz" "${marquelle_package_docs}/README.gz")
install(FILES "${marquelle_package_docs}/changelog.gz" "${marquelle_package_docs}/README.gz"
    DESTINATION "${marquelle_doc_dir}")
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${marquelle_doc_dir}\")
    file(CREATE_LINK ../../marquelle/demo
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${marquelle_doc_dir}/examples\" SYMBOLIC)")
# A stripped program keeps the compiler's notes (.comment, .note), which Debian's packages drop as
# dh_strip does; a packing install strips.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(listed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
            set(installed \"\$ENV{DESTDIR}\${listed}\")
            file(READ \"\${installed}\" magic LIMIT 4 HEX)
            if(magic STREQUAL \"7f454c46\" AND NOT IS_SYMLINK \"\${installed}\")
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    --remove-section=.note \"\${installed}\" COMMAND_ERROR_IS_FATAL ANY)
            endif()
        endforeach()
    endif()")
# What lintian reports of this package that is as meant, each with its reason.
install(FILES "${PROJECT_SOURCE_DIR}/resources/package/lintian-overrides"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME marquelle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marquelle)
set(CPACK_PACKAGE_VENDOR "Marquelle developers")
set(CPACK_PACKAGE_CONTACT "${MARQUELLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multimedia slide shows with exact timing")
# Debian indents each line by one space and wants them under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
"Marquelle builds and plays slide shows of pictures and sounds on Linux
desktops. The editor, marquelle, builds a show: an ordered list of pictures,
each with its display options, what moves the show on (a time, a key, a mouse
button, the end of its sound) and an optional sound (a wave or MIDI file, or a
track of an audio compact disc) with its volume and fades. The presenter,
present, plays the saved show full-screen with exact timing, checks a show,
traces it without a display and writes it as a video.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MARQUELLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt only recommends its platform plugins, without which the editor cannot open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${MARQUELLE_SOUNDFONT_PACKAGE}, qt6-qpa-plugins")
# The help opens in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder (scripts/package runs it) packs what
# `cmake --install` installs under /usr, with the shared libraries' packages found by
# dpkg-shlibdeps and the soundfont as a dependency of its own.
set(MARQUELLE_SOUNDFONT_PACKAGE "timgm6mb-soundfont" CACHE STRING
    "The Debian package that holds MARQUELLE_SOUNDFONT")
set(MARQUELLE_PACKAGE_MAINTAINER "Marquelle developers <developers@marquelle.invalid>" CACHE STRING
    "The package's maintainer, as Debian writes it: Name <address>")

# Debian looks for a package's licence in /usr/share/doc/PACKAGE/copyright.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/copyright" CONTENT [==[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Marquelle

Files: *
Copyright: the Marquelle developers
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
install(FILES "${CMAKE_BINARY_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/marquelle")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marquelle)
set(CPACK_PACKAGE_VENDOR "Marquelle developers")
set(CPACK_PACKAGE_CONTACT "${MARQUELLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multimedia slide shows with exact timing")
set(CPACK_PACKAGE_DESCRIPTION
"Marquelle builds and plays slide shows of pictures and sounds on Linux desktops.
The editor, marquelle, builds a show: an ordered list of pictures, each with its
display options, what moves the show on (a time, a key, a mouse button, the end
of its sound) and an optional sound (a wave or MIDI file, or a track of an audio
compact disc) with its volume and fades. The presenter, present, plays the saved
show full-screen with exact timing, and can check a show or trace it without a
display.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MARQUELLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt only recommends its platform plugins, without which the editor cannot open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${MARQUELLE_SOUNDFONT_PACKAGE}, qt6-qpa-plugins")
# The help opens in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

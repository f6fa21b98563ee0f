# SPDX-License-Identifier: GPL-3.0-or-later
# Our BMP decoder against SDL's loader, on screen-sized pictures.
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()
add_executable(BitmapDecodeBench ${CMAKE_CURRENT_LIST_DIR}/BitmapDecodeBench.cpp)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(BitmapDecodeBench PRIVATE marquelle_platform_image benchmark::benchmark PkgConfig::SDL2)

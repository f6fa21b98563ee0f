# SPDX-License-Identifier: GPL-3.0-or-later
# The generator of the render benchmark's shows, run by bench/render_show.sh.
if(TARGET marquelle_platform_soundfiles)
    add_executable(MakeRenderBenchShow ${CMAKE_CURRENT_LIST_DIR}/MakeRenderBenchShow.cpp)
    pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
    target_link_libraries(MakeRenderBenchShow PRIVATE
        marquelle_document marquelle_platform_soundfiles PkgConfig::SDL2_IMAGE)
endif()

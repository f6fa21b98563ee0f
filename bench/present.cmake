# SPDX-License-Identifier: GPL-3.0-or-later
# The presenter: a ten-minute show on the virtual clock (the dry run's speed), and the generator
# of the real-show benchmark run by bench/present_show.sh (slide changes, start-up and peak
# memory).
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()
add_executable(PresentDryRunBench ${CMAKE_CURRENT_LIST_DIR}/PresentDryRunBench.cpp)
target_include_directories(PresentDryRunBench PRIVATE ${CMAKE_SOURCE_DIR}/resources/demo)
target_link_libraries(PresentDryRunBench PRIVATE
    marquelle_present marquelle_platform_recording marquelle_platform_headless
    benchmark::benchmark)

add_executable(MakePresentBenchShow ${CMAKE_CURRENT_LIST_DIR}/MakePresentBenchShow.cpp)
target_include_directories(MakePresentBenchShow PRIVATE ${CMAKE_SOURCE_DIR}/resources/demo)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
target_link_libraries(MakePresentBenchShow PRIVATE marquelle_document PkgConfig::SDL2_IMAGE)

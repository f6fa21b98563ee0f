# SPDX-License-Identifier: GPL-3.0-or-later
# The editor with a big show: opening it to a usable list, adding many pictures at once.
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp)
target_include_directories(editor_bench PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/editor)
target_link_libraries(editor_bench PRIVATE
    marquelle_editor marquelle_platform_recording benchmark::benchmark)

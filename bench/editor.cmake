# SPDX-License-Identifier: GPL-3.0-or-later
# The editor with a big show: opening it to a usable list, adding many pictures at once, its
# timeline following a change.
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp)
target_include_directories(editor_bench PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/editor
    ${CMAKE_SOURCE_DIR}/resources/demo)
# The timeline's dry runs.
add_dependencies(editor_bench present)
target_link_libraries(editor_bench PRIVATE
    marquelle_editor marquelle_platform_recording benchmark::benchmark Qt6::Test)

# SPDX-License-Identifier: GPL-3.0-or-later
# Sound at a slide change: load and cue of a wave and a MIDI file, compact-disc seek.
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()
add_executable(sound_bench ${CMAKE_CURRENT_LIST_DIR}/SoundBench.cpp)
target_link_libraries(sound_bench PRIVATE marquelle_platform_sound benchmark::benchmark)

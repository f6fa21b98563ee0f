# SPDX-License-Identifier: GPL-3.0-or-later
# libFuzzer targets for what the presenter reads besides pictures: the disc image that
# MARQUELLE_CDROM names, and its command line. The code under test is compiled in again with
# the fuzzer's coverage; the rest comes from the libraries as built.
set(marquelle_fuzz_flags
    -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

pkg_check_modules(FUZZ_CDIO REQUIRED IMPORTED_TARGET libcdio)
set(marquelle_sound_source_dir "${CMAKE_CURRENT_LIST_DIR}/../platform/sound/src")
add_executable(DiscImageFuzz ${CMAKE_CURRENT_LIST_DIR}/DiscImageFuzz.cpp
    ${marquelle_sound_source_dir}/DiscDrive.cpp)
target_include_directories(DiscImageFuzz PRIVATE ${marquelle_sound_source_dir})
target_compile_options(DiscImageFuzz PRIVATE ${marquelle_fuzz_flags})
target_link_options(DiscImageFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(DiscImageFuzz PRIVATE marquelle_platform PkgConfig::FUZZ_CDIO)

set(marquelle_present_source_dir "${CMAKE_CURRENT_LIST_DIR}/../present/src")
add_executable(CommandLineFuzz ${CMAKE_CURRENT_LIST_DIR}/CommandLineFuzz.cpp
    ${marquelle_present_source_dir}/CommandLine.cpp ${marquelle_present_source_dir}/ShowInput.cpp)
target_compile_options(CommandLineFuzz PRIVATE ${marquelle_fuzz_flags})
target_link_options(CommandLineFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(CommandLineFuzz PRIVATE marquelle_present)

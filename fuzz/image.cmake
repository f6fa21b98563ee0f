# SPDX-License-Identifier: GPL-3.0-or-later
# libFuzzer target for our BMP reader (needs clang). The reader's sources are compiled into the
# target itself so that they carry the fuzzer's coverage instrumentation; the library built for
# the rest of the project has none.
set(marquelle_image_source_dir "${CMAKE_CURRENT_LIST_DIR}/../platform/image/src")
add_executable(BitmapReaderFuzz
    ${CMAKE_CURRENT_LIST_DIR}/BitmapReaderFuzz.cpp
    ${marquelle_image_source_dir}/BmpChannelMask.cpp
    ${marquelle_image_source_dir}/BmpLayout.cpp
    ${marquelle_image_source_dir}/BmpPixels.cpp
    ${marquelle_image_source_dir}/BmpRle.cpp
    ${marquelle_image_source_dir}/DecodeBmp.cpp
)
target_include_directories(BitmapReaderFuzz PRIVATE ${marquelle_image_source_dir})
target_compile_options(BitmapReaderFuzz PRIVATE
    -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
target_link_options(BitmapReaderFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(BitmapReaderFuzz PRIVATE marquelle_platform_image)

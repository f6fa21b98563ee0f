# SPDX-License-Identifier: GPL-3.0-or-later
# libFuzzer targets for picture reading (needs clang). The readers' sources are compiled into the
# targets themselves so that they carry the fuzzer's coverage instrumentation; the library built
# for the rest of the project has none.
set(marquelle_image_source_dir "${CMAKE_CURRENT_LIST_DIR}/../platform/image/src")
set(marquelle_fuzz_compile_flags
    -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_executable(BitmapReaderFuzz
    ${CMAKE_CURRENT_LIST_DIR}/BitmapReaderFuzz.cpp
    ${marquelle_image_source_dir}/BmpChannelMask.cpp
    ${marquelle_image_source_dir}/BmpLayout.cpp
    ${marquelle_image_source_dir}/BmpPixels.cpp
    ${marquelle_image_source_dir}/BmpRle.cpp
    ${marquelle_image_source_dir}/DecodeBmp.cpp
)
target_include_directories(BitmapReaderFuzz PRIVATE ${marquelle_image_source_dir})
target_compile_options(BitmapReaderFuzz PRIVATE ${marquelle_fuzz_compile_flags})
target_link_options(BitmapReaderFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(BitmapReaderFuzz PRIVATE marquelle_platform_image)

# Every format the presenter reads, through the one entry the show, the render, the dry run and
# --check use, with the presenter's own limits.
foreach(module pixman-1 libpng libjpeg libwebp)
    string(MAKE_C_IDENTIFIER "FUZZ_${module}" prefix)
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
    list(APPEND pictureLibraries PkgConfig::${prefix})
endforeach()
get_target_property(imageSources marquelle_platform_image SOURCES)
list(TRANSFORM imageSources PREPEND "${CMAKE_CURRENT_LIST_DIR}/../platform/image/")
add_executable(PictureLoadFuzz ${CMAKE_CURRENT_LIST_DIR}/PictureLoadFuzz.cpp ${imageSources})
target_include_directories(PictureLoadFuzz PRIVATE ${marquelle_image_source_dir})
target_compile_options(PictureLoadFuzz PRIVATE ${marquelle_fuzz_compile_flags})
target_link_options(PictureLoadFuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(PictureLoadFuzz PRIVATE marquelle_platform ${pictureLibraries})

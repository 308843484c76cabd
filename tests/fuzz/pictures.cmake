# The picture pipeline: a JPEG stream at an offset of any file through the
# extraction, and any file through the tests' bitmap header reader and the
# loader's arithmetic.
#
# The extraction is fuzzed with the JPEG library built once more from the
# same source, instrumented like the code around it and without its SIMD
# code: the fuzzer then follows the library's branches (markers, colour
# spaces, progressive and arithmetic scans), and the sanitizers see every
# write the library makes into the writer's buffers.
include(ExternalProject)
set(jpeg_source ${CMAKE_SOURCE_DIR}/build/deps/src/libjpeg-turbo-${libjpeg-turbo_VERSION})
set(jpeg_build ${CMAKE_CURRENT_BINARY_DIR}/jpeg-fuzz)
set(jpeg_flags "-g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all")
file(MAKE_DIRECTORY ${jpeg_build})
cmake_host_system_information(RESULT jpeg_jobs QUERY NUMBER_OF_LOGICAL_CORES)
# Only the static library is built; its headers are the source's and the
# jconfig.h of the build.
ExternalProject_Add(jpeg_fuzz_build
  SOURCE_DIR ${jpeg_source}
  BINARY_DIR ${jpeg_build}
  CMAKE_ARGS -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_C_FLAGS=${jpeg_flags} -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
             -DWITH_SIMD=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build . --target jpeg-static --parallel ${jpeg_jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${jpeg_build}/libjpeg.a)
add_library(jpeg_fuzz STATIC IMPORTED)
set_target_properties(jpeg_fuzz PROPERTIES IMPORTED_LOCATION ${jpeg_build}/libjpeg.a
                      INTERFACE_INCLUDE_DIRECTORIES "${jpeg_build};${jpeg_source}")
add_dependencies(jpeg_fuzz jpeg_fuzz_build)

set(pictures_dir ${CMAKE_SOURCE_DIR}/pictures)
set(support_dir ${CMAKE_SOURCE_DIR}/tests/support)
orvell_fuzz(fuzz_jpeg_extract jpeg_extract_fuzz.cpp jpeg_fuzz content_logic)
target_sources(fuzz_jpeg_extract PRIVATE ${pictures_dir}/jpeg_reading.cpp ${pictures_dir}/jpeg_extract.cpp
               ${pictures_dir}/decode_scale.cpp ${pictures_dir}/texture_side.cpp
               ${pictures_dir}/dib_header.cpp ${support_dir}/dib_file_header.cpp)
target_include_directories(fuzz_jpeg_extract PRIVATE ${pictures_dir} ${support_dir})

# The tests' bitmap loader, which the saver no longer runs, keeps its fuzzer.
orvell_fuzz(fuzz_dib_loader dib_loader_fuzz.cpp pictures_logic)
target_sources(fuzz_dib_loader PRIVATE ${support_dir}/dib_reader.cpp ${support_dir}/dib_file_header.cpp)
target_include_directories(fuzz_dib_loader PRIVATE ${support_dir})

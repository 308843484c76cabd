# make_fuzz_seeds CORPUS writes the seeds of the picture and install-log
# fuzzers (tests/fuzz/corpus) with our own encoder and writers.
add_executable(make_fuzz_seeds make_seeds.cpp
               ${CMAKE_SOURCE_DIR}/tests/pictures/bmp_builder.cpp
               ${CMAKE_SOURCE_DIR}/tests/pictures/picture_files.cpp)
target_include_directories(make_fuzz_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests/pictures)
target_compile_definitions(make_fuzz_seeds PRIVATE JPEG_TEST_IMAGES="")
target_link_libraries(make_fuzz_seeds PRIVATE pictures_logic test_support saver_writer)
orvell_warnings(make_fuzz_seeds)

# The picture pipeline's Win32-free part: the JPEG extraction, the bitmap
# header arithmetic, the decoding scale and the texture side.
set(ORVELL_JPEG_TEST_IMAGES
    "${CMAKE_SOURCE_DIR}/build/deps/src/libjpeg-turbo-${libjpeg-turbo_VERSION}/testimages"
    CACHE PATH "The JPEG library's test images (tests that need them skip without)")
orvell_test(native_pictures_tests
            ../pictures/jpeg_extract_test.cpp ../pictures/dib_header_test.cpp
            ../pictures/texture_side_test.cpp ../pictures/decode_scale_test.cpp
            ../pictures/picture_files.cpp
            LIBS pictures_core saver_writer)
target_compile_definitions(native_pictures_tests PRIVATE
                           JPEG_TEST_IMAGES="${ORVELL_JPEG_TEST_IMAGES}")

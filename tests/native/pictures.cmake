# The picture pipeline's Win32-free part: the JPEG extraction, the bitmap
# header arithmetic, the decoding scale, the texture side and the texture images.
orvell_test(native_pictures_tests
            ../pictures/jpeg_extract_test.cpp ../pictures/dib_header_test.cpp
            ../pictures/texture_side_test.cpp ../pictures/decode_scale_test.cpp
            ../pictures/jpeg_size_test.cpp ../pictures/jpeg_reading_test.cpp ../pictures/texture_image_test.cpp
            ../pictures/picture_files.cpp
            LIBS pictures_logic saver_writer)
orvell_jpeg_test_images(native_pictures_tests)

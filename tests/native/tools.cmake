orvell_test(native_makesaver_tests ../tools/makesaver_test.cpp LIBS saver_writer)
target_compile_definitions(native_makesaver_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>")

orvell_test(native_saver_info_tests ../tools/saver_info_test.cpp LIBS saver_info saver_writer)
target_compile_definitions(native_saver_info_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>"
                           JPEG_TEST_IMAGES="${ORVELL_JPEG_TEST_IMAGES}")

orvell_test(native_makesaver_tests ../tools/makesaver_test.cpp LIBS saver_writer)
target_compile_definitions(native_makesaver_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>")

# makesaver's table of cases against the native command (the same cases run
# against makesaver.exe under Wine, tests/tools).
orvell_test(native_makesaver_tests ../tools/makesaver_test.cpp ../tools/maker_runner.cpp
            ../tools/stored_memory_test.cpp LIBS saver_writer pictures_logic orvell_version)
target_compile_definitions(native_makesaver_tests PRIVATE
    MAKESAVER="$<TARGET_FILE:makesaver>")
orvell_jpeg_test_images(native_makesaver_tests)
target_include_directories(native_makesaver_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
add_dependencies(native_makesaver_tests makesaver)

# The makers' side-by-side jobs (under Wine too, tests/tools).
orvell_test(native_side_by_side_tests ../tools/side_by_side_test.cpp LIBS saver_maker)

orvell_test(native_saver_info_tests ../tools/saver_info_test.cpp ../tools/colour_space_test.cpp
            ../pictures/picture_files.cpp LIBS saver_info saver_writer stored_photo)
target_include_directories(native_saver_info_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/pictures)
target_compile_definitions(native_saver_info_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>")
orvell_jpeg_test_images(native_saver_info_tests)

orvell_test(native_square_pictures_tests ../tools/square_pictures_test.cpp ../tools/maker_runner.cpp
            LIBS saver_writer)
target_compile_definitions(native_square_pictures_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>")
target_include_directories(native_square_pictures_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
add_dependencies(native_square_pictures_tests makesaver)

# Photographs of every other kind, made at build time by Debian's tools
# (tests/tools/make-photo-fixtures), through the native command.
orvell_test(native_photo_formats_tests ../tools/photo_formats_test.cpp ../tools/maker_runner.cpp
            LIBS saver_writer)
orvell_photo_fixtures(native_photo_formats_tests)
target_compile_definitions(native_photo_formats_tests PRIVATE MAKESAVER="$<TARGET_FILE:makesaver>")
add_dependencies(native_photo_formats_tests makesaver)

# tools/ includes one way, from the top down.
add_test(NAME Tools.IncludesRunOneWay
         COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/includes-run-one-way ${CMAKE_SOURCE_DIR})

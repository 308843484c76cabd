# makesaver's reader of the EXIF orientation tag, on any segment payload.
orvell_fuzz(fuzz_exif_orientation exif_orientation_fuzz.cpp stored_photo)

# The look inside a saver: any content file through the whole report, its
# pictures decoded by the instrumented JPEG library of pictures.cmake.
set(tools_dir ${CMAKE_SOURCE_DIR}/tools/info)
orvell_fuzz(fuzz_saver_info saver_info_fuzz.cpp jpeg_fuzz content_logic)
target_sources(fuzz_saver_info PRIVATE ${tools_dir}/saver_info.cpp ${tools_dir}/settings_info.cpp
               ${tools_dir}/picture_info.cpp ${CMAKE_SOURCE_DIR}/pictures/jpeg_reading.cpp
               ${CMAKE_SOURCE_DIR}/pictures/texture_side.cpp
               ${CMAKE_SOURCE_DIR}/pictures/texture_budget.cpp
               ${CMAKE_SOURCE_DIR}/pictures/decode_scale.cpp ${CMAKE_SOURCE_DIR}/scene/texture_bound.cpp
               ${CMAKE_SOURCE_DIR}/scene/scene_math.cpp)
target_include_directories(fuzz_saver_info PRIVATE ${tools_dir} ${CMAKE_SOURCE_DIR}/pictures
                           ${CMAKE_SOURCE_DIR}/scene)

# The picture makesaver stores of any photograph, each way square.
orvell_fuzz(fuzz_stored_photo stored_photo_fuzz.cpp stored_photo jpeg_transupp)

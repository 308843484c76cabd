# The order of play (shuffle flag, song paths, reshuffle), built natively.
add_library(music_order STATIC ${CMAKE_SOURCE_DIR}/music/song_order.cpp)
target_include_directories(music_order PUBLIC ${CMAKE_SOURCE_DIR}/music)
target_link_libraries(music_order PUBLIC shared_names)
orvell_warnings(music_order)
orvell_test(native_music_tests ../music/song_order_test.cpp LIBS music_order)

# The order of play (shuffle flag, song paths, reshuffle).
orvell_test(native_music_tests ../music/song_order_test.cpp LIBS music_logic)

# The scene's Win32-free logic: angles, view, placements, palette colours
# and the face tables.
orvell_test(native_scene_tests
  ../scene/scene_math_test.cpp
  ../scene/palette_entries_test.cpp
  ../scene/face_tables_test.cpp
  LIBS scene_logic)

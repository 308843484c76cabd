# The scene's Win32-free logic: angles, view, placements, palette colours,
# the face tables and the texture side bound.
orvell_test(native_scene_tests
  ../scene/scene_math_test.cpp
  ../scene/palette_entries_test.cpp
  ../scene/face_tables_test.cpp
  ../scene/texture_bound_test.cpp
  LIBS scene_logic)

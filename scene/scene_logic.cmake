# The scene's Win32-free logic (angle and view arithmetic, palette colours,
# the face tables, the texture side bound), built in both trees: the scene library links it, and the
# native tree tests it on its own.
add_library(scene_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scene_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_bound.cpp)
target_include_directories(scene_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(scene_logic PUBLIC content_data)
orvell_warnings(scene_logic)

# The maker's reading of HEIC, PNG and WebP photographs and of JPEGs of
# other colours than sRGB's, up to the JPEG it writes: one target a kind, with the readers' libraries as scripts/setup
# built them for fuzzing (build/deps/<library>-fuzz: coverage and both
# sanitizers) and the instrumented JPEG library of pictures.cmake.
set(fuzz_deps ${ORVELL_DEPS_DIR})
function(orvell_fuzz_photo_library target tree_name file)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${fuzz_deps}/${tree_name}-fuzz/lib/${file}
      INTERFACE_INCLUDE_DIRECTORIES ${fuzz_deps}/${tree_name}-fuzz/include)
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
endfunction()
orvell_fuzz_photo_library(fuzz_zlib zlib libz.a)
orvell_fuzz_photo_library(fuzz_png png libpng16.a fuzz_zlib)
orvell_fuzz_photo_library(fuzz_webp webp libwebp.a)
orvell_fuzz_photo_library(fuzz_webpdemux webp libwebpdemux.a fuzz_webp)
orvell_fuzz_photo_library(fuzz_de265 de265 libde265.a Threads::Threads)
orvell_fuzz_photo_library(fuzz_heif heif libheif.a fuzz_de265)
set_property(TARGET fuzz_heif APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBHEIF_STATIC_BUILD)

set(photos_dir ${CMAKE_SOURCE_DIR}/tools/photos)
foreach(kind heic png webp jpeg)
  string(SUBSTRING ${kind} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${kind} 1 -1 rest)
  orvell_fuzz(fuzz_${kind}_conversion photo_conversion_fuzz.cpp jpeg_fuzz fuzz_heif fuzz_png
              fuzz_webpdemux photo_lcms content_logic)
  target_sources(fuzz_${kind}_conversion PRIVATE ${photos_dir}/photo_conversion.cpp
                 ${photos_dir}/photo_kinds.cpp ${photos_dir}/heic_reading.cpp ${photos_dir}/png_reading.cpp
                 ${photos_dir}/webp_reading.cpp ${photos_dir}/exif_orientation.cpp
                 ${photos_dir}/jpeg_colours.cpp ${photos_dir}/photo_encoding.cpp
                 ${CMAKE_SOURCE_DIR}/pictures/jpeg_reading.cpp ${CMAKE_SOURCE_DIR}/pictures/decode_scale.cpp
                 ${CMAKE_SOURCE_DIR}/pictures/texture_side.cpp)
  target_include_directories(fuzz_${kind}_conversion PRIVATE ${photos_dir} ${CMAKE_SOURCE_DIR}/pictures)
  target_compile_definitions(fuzz_${kind}_conversion PRIVATE PHOTO_KIND=k${first}${rest})
endforeach()

# The libraries the makers read photographs with, as scripts/setup built
# them into build/deps/<library>-<tree>: zlib, libpng and libwebp static in
# every tree; libde265 and libheif as DLLs for Windows (they go beside the
# programs that use them) and static natively. Little CMS is compiled here
# from its source tree.
set(ORVELL_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps" CACHE PATH "Where scripts/setup builds the dependencies")
if(WIN32)
  set(photo_tree win)
else()
  set(photo_tree native)
endif()

function(orvell_photo_library target tree_name file)
  set(prefix ${ORVELL_DEPS_DIR}/${tree_name}-${photo_tree})
  add_library(${target} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${prefix}/lib/${file}
                        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
endfunction()

orvell_photo_library(photo::zlib zlib libz.a)
orvell_photo_library(photo::png png libpng16.a photo::zlib)
orvell_photo_library(photo::webp webp libwebp.a)
orvell_photo_library(photo::webpdemux webp libwebpdemux.a photo::webp)
if(WIN32)
  orvell_photo_library(photo::heif heif libheif.dll.a)
  # The DLLs the makers load, copied beside them in build/bin.
  set(ORVELL_PHOTO_DLLS ${ORVELL_DEPS_DIR}/heif-win/bin/libheif.dll
      ${ORVELL_DEPS_DIR}/de265-win/bin/libde265.dll CACHE INTERNAL "")
  file(COPY ${ORVELL_PHOTO_DLLS} DESTINATION ${ORVELL_BIN_DIR})
else()
  find_package(Threads REQUIRED)
  orvell_photo_library(photo::de265 de265 libde265.a Threads::Threads)
  orvell_photo_library(photo::heif heif libheif.a photo::de265)
  set_property(TARGET photo::heif APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBHEIF_STATIC_BUILD)
endif()

set(ORVELL_LCMS_SOURCE_DIR ${ORVELL_DEPS_DIR}/src/lcms2 CACHE PATH "Little CMS's source tree")
file(GLOB lcms_sources ${ORVELL_LCMS_SOURCE_DIR}/src/*.c)
add_library(photo_lcms STATIC ${lcms_sources})
target_include_directories(photo_lcms SYSTEM PUBLIC ${ORVELL_LCMS_SOURCE_DIR}/include)
target_compile_options(photo_lcms PRIVATE -w)
if(NOT WIN32)
  target_link_libraries(photo_lcms PUBLIC m)
endif()

# The install log: the entry reader and the SaverName cut, compiled from the
# uninstaller's own Win32-free sources (the uninstaller is built only in the
# Windows tree).
orvell_fuzz(fuzz_install_log install_log_fuzz.cpp)
target_sources(fuzz_install_log PRIVATE
               ${CMAKE_SOURCE_DIR}/uninstaller/install_log.cpp
               ${CMAKE_SOURCE_DIR}/uninstaller/path_text.cpp)
target_include_directories(fuzz_install_log PRIVATE ${CMAKE_SOURCE_DIR}/uninstaller)
target_link_libraries(fuzz_install_log PRIVATE shared_names)

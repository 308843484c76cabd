# The uninstaller's Win32-free pieces: the log-entry reader, the saver name,
# the mode switch and the self-removal batch text.
set(uninstaller_dir ${CMAKE_SOURCE_DIR}/uninstaller)
orvell_test(native_uninstaller_tests ../uninstaller/uninstaller_text_test.cpp
            ${uninstaller_dir}/install_log.cpp ${uninstaller_dir}/path_text.cpp
            ${uninstaller_dir}/removal_batch.cpp ${uninstaller_dir}/run_mode.cpp)
target_include_directories(native_uninstaller_tests PRIVATE ${uninstaller_dir})
target_link_libraries(native_uninstaller_tests PRIVATE shared_names)

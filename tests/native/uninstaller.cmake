# The uninstaller's Win32-free pieces: the log-entry reader, the saver name,
# the mode switch and the self-removal batch text.
orvell_test(native_uninstaller_tests ../uninstaller/uninstaller_text_test.cpp
            LIBS uninstaller_logic)

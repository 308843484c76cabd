# The install log: the entry reader and the SaverName cut.
orvell_fuzz(fuzz_install_log install_log_fuzz.cpp uninstaller_logic)

# The rules file names are judged by (common/), which every program asks.
orvell_test(native_common_tests ../common/file_names_test.cpp LIBS file_names)

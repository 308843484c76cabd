# The shell's Win32-free rules: the banner's ticker and the exit web address's rule.
orvell_test(native_shell_tests ../shell/shell_rules_test.cpp LIBS shell_logic)

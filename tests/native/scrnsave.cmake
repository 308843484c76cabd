orvell_test(native_scrnsave_tests ../scrnsave/command_line_test.cpp ../scrnsave/input_rules_test.cpp
            LIBS scrnsave_logic)

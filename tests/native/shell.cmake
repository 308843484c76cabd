# The shell's Win32-free rules, compiled here from their sources: the shell
# folder itself builds in the Windows tree only.
orvell_test(native_shell_tests ../shell/shell_rules_test.cpp
            ${CMAKE_SOURCE_DIR}/shell/banner_ticker.cpp ${CMAKE_SOURCE_DIR}/shell/exit_web_rule.cpp)
target_include_directories(native_shell_tests PRIVATE ${CMAKE_SOURCE_DIR}/shell)

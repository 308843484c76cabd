# The Windows tree: ANSI Win32, a static C/C++ run-time (the programs import
# only system DLLs), and tests run under Wine in the build's own prefix.
add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501 WINVER=0x0501 STRICT)
add_link_options(-static)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run")

// The entry point of the test programs under Wine: runs the tests, then ends
// the process at once with their result. A test program that had made and
// released many OpenGL contexts was seen to hang in the process's own exit,
// after every test had passed and reported; ending the process here skips
// the libraries' exit handlers, which no test looks at. The output is
// flushed first.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  fflush(stdout);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), (UINT)result);
  return result;
}

// A helper the saver tests start as a program of its own:
//   saver_probe screensaveactive   exits with the screen-saver activation
//                                  (1 on, 0 off) as a new process reads it
//   saver_probe mark FILE ARGS...  appends ARGS as one line to FILE: a
//                                  stand-in for the program a web address
//                                  would open
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  if (argc == 2 && !strcmp(argv[1], "screensaveactive")) {
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) return 2;
    return active ? 1 : 0;
  }
  if (argc >= 3 && !strcmp(argv[1], "mark")) {
    FILE *f = fopen(argv[2], "ab");
    if (!f) return 2;
    for (int i = 3; i < argc; i++) fprintf(f, "%s%s", i > 3 ? " " : "", argv[i]);
    fputc('\n', f);
    fclose(f);
    return 0;
  }
  return 2;
}

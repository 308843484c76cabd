// The screen-saver command line: what Windows asks the saver to do.
#pragma once

#include <cstdint>

enum class SaverMode {
  Configure,       // no letter: the configuration dialog without owner
  ConfigureOwned,  // 'c': owned by the given window, or the foreground one
  FullScreen,      // 's'
  Preview,         // 'p' or 'l' with the host window
  ChangePassword,  // 'a' with the parent window
  Unknown,         // any other letter: nothing to do
};

struct SaverCommand {
  SaverMode mode;
  bool has_window;   // a decimal window handle followed the letter
  uint32_t window;
};

// The command line after the program's own name, quoted or not.
const char *SaverArguments(const char *command_line);

// Blanks, '-' and '/' are skipped; the first letter, in either case,
// decides. A handle may follow after blanks or a ':'. A number too large
// for 32 bits is no handle.
SaverCommand ParseSaverCommandLine(const char *args);

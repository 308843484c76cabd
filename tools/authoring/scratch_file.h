// A scratch file in the user's temporary folder for the look inside's
// reports, which the window's notes read back.
#pragma once

#include <cstdio>

namespace authoring {

// Open for reading and writing, deleted when closed; nullptr when none
// can be made.
FILE *OpenScratchFile();

}  // namespace authoring

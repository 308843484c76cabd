// Built with ORVELL_EXIT_WEB_ADDRESS defined to the address, or without it
// for none. Kept alone in this file so that a build can set it without
// touching the rest of the saver.
#include "exit_web_address.h"

#ifndef ORVELL_EXIT_WEB_ADDRESS
#define ORVELL_EXIT_WEB_ADDRESS ""
#endif

static_assert(sizeof ORVELL_EXIT_WEB_ADDRESS <= 256, "the address has at most 255 characters");

extern const char kExitWebAddressSetting[] = ORVELL_EXIT_WEB_ADDRESS;

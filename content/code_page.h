// The saver's code page: the saver is an ANSI program, so Windows reads the
// content file's texts (the title, the description, the banner) and the
// saver's name in the ANSI code page of the machine it runs on, and names
// the settings key after those bytes. A maker therefore stores its texts in
// that code page. On Windows the command line and the window already hand
// over the system's ANSI texts, which stay as they are unless another code
// page is asked for; the native maker reads UTF-8 and converts it, to
// Windows-1252 (Western Europe and the Americas) unless asked otherwise. A
// character the code page cannot hold is refused by name: a saver that
// shows "?" in its title, or names its settings key after it, is no saver
// anyone asked for.
#pragma once

#include <string>

namespace content {

// The code page the native maker stores texts in when none is asked for.
constexpr int kDefaultSaverCodePage = 1252;

// Converts text as the system gives it (UTF-8 natively, the ANSI code page
// on Windows) to code_page (0: the default, which on Windows leaves the
// text as it is) into *out. Returns empty, or why it cannot: the first
// character the code page cannot hold, shown as given and by its code point
// ("holds "€" (U+20AC), which code page 1251 cannot hold"), text that is
// not UTF-8, or a code page this system cannot convert to.
std::string ToSaverCodePage(const std::string &text, int code_page, std::string *out);

// A text in the saver's code page as this system writes its own texts and
// file names: UTF-8 natively (the file system's own names, which a copy to
// Windows turns into the same characters, and what a terminal shows),
// unchanged on Windows unless another code page was asked for. A text that
// cannot be converted back is returned as it is.
std::string SystemText(const std::string &name, int code_page);

}  // namespace content

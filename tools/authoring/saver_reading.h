// An existing saver's content file read back into the choices that make it:
// the texts, the scene settings and each picture's stream as it is stored,
// so that making it again without a change gives the same bytes.
#pragma once

#include <string>

#include "maker_options.h"

namespace authoring {

// Fills r (already holding the option table's defaults) from the content
// file's bytes: title (set as asked only when it differs from name),
// description, banner, settings, and one picture per filled slot with its
// stream in r->stored_pictures and "label #N" as its path. Returns empty, or why
// the file cannot be opened for making again.
std::string ReadSaverChoices(const std::string &bytes, const std::string &name,
                             const std::string &label, maker::MakerRequest *r);

}  // namespace authoring

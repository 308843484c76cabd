// The web page opened when the saver loses the focus: a setting fixed when
// the program is built, empty in the product, so that nothing is opened.
#pragma once

// At most 255 characters.
extern const char kExitWebAddressSetting[];

// Which Windows versions may open the exit web address when the saver
// loses the focus.
#pragma once

#include <cstdint>

enum class ExitWebRule {
  Open,             // Windows 95, 98 and Me
  OpenIfNotSecure,  // after Windows 2000: only when the saver is not password-protected
  Never,            // Windows NT 4 and 2000
};

// The platform identifier and version numbers as GetVersionExA reports them.
ExitWebRule ExitWebRuleFor(uint32_t platform_id, uint32_t major, uint32_t minor);

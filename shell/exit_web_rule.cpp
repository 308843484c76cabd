/*
 * Picks the rule by platform first, then by version number.
 */
#include "exit_web_rule.h"

namespace {
constexpr uint32_t kPlatformWin32Windows = 1;  // VER_PLATFORM_WIN32_WINDOWS
}  // namespace

ExitWebRule ExitWebRuleFor(uint32_t platform_id, uint32_t major, uint32_t minor) {
  if (platform_id == kPlatformWin32Windows) return ExitWebRule::Open;
  // 5.0 fails both tests; 5.1 and 6.0 pass.
  if (major > 5 || (major == 5 && minor > 0)) return ExitWebRule::OpenIfNotSecure;
  return ExitWebRule::Never;
}

/*
 * Advances the banner's offset, which the caller keeps between ticks.
 */
#include "banner_ticker.h"

int StepTicker(int32_t *offset, int32_t span) {
  *offset -= kTickerStep;
  if (*offset < -span) {
    *offset = 0;
    return 1;
  }
  return 0;
}

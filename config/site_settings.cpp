// The site settings of this build, from the CMake cache variables
// ORVELL_MAKER_SITE_NAME, ORVELL_PRODUCT_PAGE_ADDRESS and
// ORVELL_SUPPORT_PAGE_ADDRESS (written into site_values.h).
#include "site_settings.h"

#include "site_values.h"

const char MakerSiteName[] = ORVELL_MAKER_SITE_NAME;
const char ProductPageAddress[] = ORVELL_PRODUCT_PAGE_ADDRESS;
const char SupportPageAddress[] = ORVELL_SUPPORT_PAGE_ADDRESS;

// The product page address is a setting of at most 255 characters; a
// longer one fails the build.
static_assert(sizeof ProductPageAddress <= 256, "product page address over 255 characters");

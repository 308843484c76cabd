// The three settings fixed when ORVELL is built: the maker's web site name
// and the two web addresses the configuration dialogs open.
#pragma once

// The caption of the product page button, and shown in the ordering information.
extern const char MakerSiteName[];
// Opened by the product page button; at most 255 characters.
extern const char ProductPageAddress[];
// Opened by the troubleshooting dialog's download button.
extern const char SupportPageAddress[];

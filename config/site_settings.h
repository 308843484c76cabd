// The three settings fixed when ORVELL is built: the maker's web site name
// and the two web addresses the configuration dialogs open.
#pragma once

extern const char MakerSiteName[];       // caption of button 1021, static 1090
extern const char ProductPageAddress[];  // opened by button 1021, at most 255 characters
extern const char SupportPageAddress[];  // opened by button 1022 of the troubleshooting dialog

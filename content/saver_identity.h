// Who the running saver is and where its content lies: SaverName, the data
// folder, the content file's path and the per-user "Sound" setting.
#pragma once

#include <windows.h>

#include "saver_data.h"
#include "shared_names.h"

// SaverName of the program file at module_path: its long name cut at the
// last '.'. A name without '.' is used whole, and when the long name cannot
// be looked up the name part of module_path stands in for it, so a saver
// renamed oddly still finds "<name>.dat". Returns 1, or 0 when the path is
// empty or the name does not fit out (kPathBuffer bytes).
int SaverNameFromPath(const char *module_path, char *out);

// SaverName of a module (the saver's instance or the process). Returns 1, or
// 0 when the module's file name cannot be obtained whole.
int SaverName(HMODULE module, char *out);

// Fills out (kPathBuffer bytes) with the saver's data folder, ending in a
// backslash, or with an empty text when the program's own file name cannot
// be obtained; returns out.
char *ResolveDataFolder(char *out);

// Builds SaverDataPath (DataFolder + SaverName + ".dat") for the given
// module into path (kPathBuffer bytes). Returns 1, or 0 when the content is
// unavailable: no module name, no data folder, or a path over 259 characters
// (refused rather than cut, since a cut path names another file).
int BuildSaverDataPath(HMODULE module, char *path);

// The content file opened for reading with sharing that denies nothing, and
// the reader that goes with it.
HFILE OpenSaverDataFile(const char *path);
content::ContentFile ContentFileOf(HFILE *file);

// Builds the settings key path for a title into key (kPathBuffer bytes).
// Returns 0 when the title is empty or the path would pass 255 characters:
// such a saver has no settings key (sound counts as on, nothing is stored).
int BuildSettingsKeyPath(const char *title, char *key);

// The "Sound" value as stored, or 1 (enabled) when the key, the value or a
// settings key path is missing or the value does not read into 4 bytes.
// 0 means disabled, any other value enabled.
DWORD ReadSoundSetting(const char *title);

// Stores "Sound" as a REG_DWORD of 1 or 0. Returns 1 when it was written.
int WriteSoundSetting(const char *title, int enabled);

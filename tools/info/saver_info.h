// A look inside any saver: everything its content file gives the saver (the
// texts, the scene settings in words, each picture's size, kind and stream
// length) and a warning for everything the saver will not show as the maker
// expects. It reads files it did not make, broken ones too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "picture_info.h"
#include "saver_data.h"

namespace info {

// Exit codes of the look inside.
constexpr int kShowsAsExpected = 0;
constexpr int kSomethingWillNotShow = 1;
constexpr int kCannotRead = 2;

// The report on an open content file of size bytes, headed by name.
// Returns kShowsAsExpected or kSomethingWillNotShow.
int PrintSaverInfo(const content::ContentFile &f, uint32_t size, const std::string &name, FILE *out,
                   uint64_t memory_limit = kSaverMemory);

// The largest texture side a saver with these settings gives a picture
// full screen at 1920 × 1080: what its faces can cover there, within the
// driver's limit.
int32_t FullScreenSideLimit(const content::SceneSettings &settings);

// The side of the square texture a picture of width × height gets in that
// saver full screen at 1920 × 1080.
int32_t FullScreenTextureSide(const content::SceneSettings &settings, int32_t width,
                              int32_t height);

}  // namespace info

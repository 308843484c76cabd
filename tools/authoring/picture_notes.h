// What the window says about the pictures before anything is made: for
// each picture the reason it will not show, and for the choices as a whole
// what the saver will not do as asked, each in the words of the look inside
// a saver (makesaver --info), whose findings on the content file these
// choices lay out are read as they are found.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "saver_writer.h"

namespace authoring {

struct SaverNotes {
  // By picture: why it will not show as stored; empty when it shows.
  std::array<std::string, content::kPictureSlots> pictures;
  // Everything else that will not show as the choices ask.
  std::vector<std::string> others;
};

// The notes on the content file c lays out: the look inside's warnings, by
// the slot they are about.
SaverNotes NotesOnContent(const writer::SaverContent &c);

// Why the stored stream will not show in a saver with these settings (its
// PictureCount included), as the look inside says it of that picture;
// empty when it shows.
std::string StoredPictureNote(const content::SceneSettings &settings, const std::string &stream);

// Why a photograph that the maker refuses to store (its refusal) will not
// show: the look inside's words on the photograph as it is, or the
// refusal's when the look inside finds no fault of its own.
std::string RefusedPictureNote(const std::string &photo, const std::string &refusal);

// Which face picture index (0-based) of count lands on ("front", "base",
// ...), or empty when it shows on none.
const char *FaceOf(int index, int count);

// The shape a count of pictures gives, in the look inside's words
// (info::ShapeMeaning).
std::string ShapeText(int count);

}  // namespace authoring

// The authoring window's class and its controls' identifiers, which the
// window's tests find its controls by.
#pragma once

namespace authoring {

constexpr char kAuthoringClass[] = "LumivaleAuthoring";

enum ControlId : int {
  kNoId = -1,
  kPictureList = 100,
  kAddPictures,
  kRemovePicture,
  kPictureUp,
  kPictureDown,
  kPictureSquare,
  kShapeText,
  kSongList,
  kAddSongs,
  kRemoveSong,
  kSongUp,
  kSongDown,
  kShuffle,
  kFolder,
  kBrowse,
  kName,
  kTitle,
  kTitleNote,
  kDescription,
  kBanner,
  kCopies,
  kDistance,
  kOrbit,
  kOrbitStep,
  kSpinX,
  kSpinY,
  kSpinZ,
  kSlow,
  kKeepMetadata,
  kPreviewPane,
  kOpenSaver,
  kMake,
  kCancel,
  kInstall,
  kTry,
  kProgress,
  kStatus,
  kMakeSetup,
  kFullSize,
};

// The list's columns: the thumbnail and the file, the face, the square,
// the notes.
constexpr int kFaceColumn = 1;
constexpr int kSquareColumn = 2;
constexpr int kNoteColumn = 3;

// The choices of the square list, in the order of maker::SquareFit.
constexpr const char *kSquareChoices[] = {"Fill: the largest square", "Fit: all, black bars",
                                          "Stretch: squeezed"};

}  // namespace authoring

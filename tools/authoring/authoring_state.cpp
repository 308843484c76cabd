/*
 * Writes the status line, delays the preview and refreshes the displays that depend on the
 * pictures.
 */
#include "authoring_state.h"

#include <vector>

#include "authoring_ids.h"
#include "picture_list.h"
#include "square_editing.h"

namespace authoring {

void SetStatus(const AuthoringState &s, const std::string &text) {
  SetWindowTextA(Control(s, kStatus), text.c_str());
}

// Setting a timer that is already pending restarts its delay, so a burst of changes ends in one
// preview.
void SchedulePreview(AuthoringState &s) { SetTimer(s.Window, kPreviewTimer, kPreviewDelay, nullptr); }

void ShowPictures(AuthoringState &s) {
  CheckPictureNotes(&s.Document);
  const std::vector<std::string> choice_notes = ChoiceNotes(s.Document);
  ShowPictureRows(Control(s, kPictureList), s.Thumbnails, s.Document);
  SetWindowTextA(Control(s, kShapeText), ShapeSummary(s.Document, choice_notes).c_str());
  ShowSquareChoice(s);
}

}  // namespace authoring

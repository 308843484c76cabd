// The authoring window's square editing: the square list's fill, fit or
// stretch for the selected picture, and a fill square moved by hand on the
// picture list, dragged on its thumbnail or a block at a time with Ctrl
// and an arrow key, through the list's own window procedure. Both moves
// go through the document's MoveSquare; each change stores the picture
// again on the job, square as chosen, and the preview follows.
#pragma once

#include "authoring_state.h"

namespace authoring {

// Fills the square list and puts the list's own procedure before the list
// view's.
void StartSquareEditing(AuthoringState &s);

// Gives the list view its own procedure back: the list outlives the state.
void EndSquareEditing(AuthoringState &s);

// The square list shows the selected picture's choice, and takes one
// where the picture has its own.
void ShowSquareChoice(const AuthoringState &s);

// The square list's choice for the selected picture.
void SquareChosen(AuthoringState &s);

// The job that stored picture job.replace again has ended: the picture
// takes its place in the list.
void EndSquaring(AuthoringState &s, AuthoringJob &job);

}  // namespace authoring

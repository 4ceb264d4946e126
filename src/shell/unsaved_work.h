#pragma once

#include <string>

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// True when the dataset in memory holds data its file does not: it was never saved under a name,
// or what a save would write now differs from what its file holds (an edit or a changed limit not
// saved, a file changed or gone since it was read). An entry given up half way holds nothing a
// save could write and is not counted.
bool dataset_unsaved(const Session& s);

// "save changes to NAME?", NAME being the file's name or, for a dataset never saved, "the new
// dataset".
std::string save_changes_question(const Dataset& ds);

// Asked before a command drops the dataset in memory (Exit, closing the main window, opening,
// importing or starting another dataset) while dataset_unsaved holds: Yes saves as "save data
// file" does (asking for a name where the dataset has none), No goes on without saving, Cancel
// calls the command off; so does a save that fails or whose name question is cancelled. True when
// the command may go on.
bool keep_unsaved_work(Session& s, Ui& ui);

}  // namespace clearance

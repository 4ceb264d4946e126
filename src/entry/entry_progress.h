#pragma once

#include "shell/session.h"

namespace clearance {

// True while a dataset is being entered through the data-entry dialogs: from "new data file" until
// the new dataset has been saved or its entry cancelled, and while the editor has handed an
// appended animal or milking to a data-input dialog. The dataset in memory is then incomplete
// (animals not yet typed hold no data), so the main window keeps "save data file", "save data
// file as..." and "show/change raw data" disabled until it is false again.
bool entry_in_progress(const Session& s);

}  // namespace clearance

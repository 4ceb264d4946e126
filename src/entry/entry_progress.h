#pragma once

#include "model/session.h"

namespace clearance {

// True while a dataset is being entered through the data-entry dialogs: from "new data file" until
// the new dataset has been saved or its entry cancelled, and while the editor has handed an
// appended animal or milking to a data-input dialog. The dataset in memory is then incomplete
// (animals not yet typed hold no data), so the main window keeps "save data file", "save data
// file as..." and "show/change raw data" disabled until it is false again.
bool entry_in_progress(const Session& s);

// An animal or a milking that the editor appended and whose entry ended before its values were
// stored leaves samples without a single replicate. They are taken out again (the animal, or the
// empty last sample of each animal) and the derived fields follow, so nothing downstream reads an
// empty sample. Returns true when something was taken out.
bool discard_unfinished_append(Session& s);

}  // namespace clearance

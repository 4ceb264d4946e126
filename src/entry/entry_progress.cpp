#include "entry/entry_progress.h"

namespace clearance {

bool entry_in_progress(const Session& s) { return s.entry.new_dataset_pending == 1 || s.entry.editor_from_entry == 1; }

}  // namespace clearance

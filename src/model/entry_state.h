#pragma once

namespace clearance {

// Flags of data entry and editing.
struct EntryState {
    int new_dataset_pending = 0;
    int adding_animals = -1;
    int adding_milking = 0;
    int current_animal = 0;
    double pending_milking_time = 0;
    int editor_from_entry = 0;
    int dataset_changed = -1;
    int time_order_broken = 0;
    // 1 from "new data file" until the dataset in memory has been written under a name or replaced
    // by a file read. Unlike new_dataset_pending it survives a cancelled entry, so "save data file"
    // never writes a new dataset over the file that was open before it.
    int new_dataset_unsaved = 0;
};

}  // namespace clearance

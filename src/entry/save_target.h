#pragma once

#include <string>

#include "model/dataset.h"
#include "model/ui.h"

namespace clearance {

// What every save command does around the write, so that a save never surprises: an existing
// file other than the dataset's own (the one it was read from or last saved to) is replaced only
// after "replace FILE?" is answered Yes, and once written the dataset is known by that file.

// True when path may be written: it does not exist, it is the dataset's own file, or the user
// answered Yes to "replace FILE?".
bool confirm_replace(const Dataset& ds, const std::string& path, Ui& ui);

// The dataset is now the file at path: data_path is the path, data_name the file's name, which the
// Dataset box and the editor's title show.
void take_saved_file(Dataset& ds, const std::string& path);

// The text a name prompt offers: the dataset's name, or for a dataset without one (a new dataset
// never saved) the current folder with an empty name, so only the name has to be typed.
std::string offered_name(const Dataset& ds);

// A dataset with an animal that holds no sample or a sample without a replicate: what an entry left
// when it was given up half way. There is nothing in it to save or to edit.
bool dataset_incomplete(const Dataset& ds);

}  // namespace clearance

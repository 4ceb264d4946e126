#pragma once

#include <string>

#include "shell/session.h"
#include "shell/ui.h"

namespace clearance {

// "save data file": writes the dataset to data_path. A new dataset that was never saved under a
// name is asked for one, as "save data file as..." does, so it can never overwrite the file that
// was open before it. Returns true when a file was written.
bool save_data_file(Session& s, Ui& ui);

// "save data file as...": asks for the name (it must end in ".zev" or ".ZEV"), then writes there and
// makes it data_path. A name without a folder lands in the current directory. Cancel writes nothing.
bool save_data_file_as(Session& s, Ui& ui);

// True when the name ends in ".zev" or ".ZEV" exactly; other spellings such as ".Zev" are refused.
bool has_dataset_extension(const std::string& name);

}  // namespace clearance

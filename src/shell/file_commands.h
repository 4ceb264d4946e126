#pragma once

#include <string>

#include "dataset/zev_file.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Opens a .zev file as the file browser does: resets the results of earlier runs, reads the file,
// sets the default tmax and scale_cmax. A file that fails to read shows "file does not exist"
// (title "program message"), puts the name and the reason into the status line ("data.zev: line 41:
// the file ends inside its last value") and keeps the previous dataset whole. Either way plot_ready = 1 and
// file_browsing = 0 afterwards; the caller redraws the main plot.
ReadResult open_dataset_file(Session& session, Ui& ui, const std::string& path, const std::string& name);

// "save data file": writes the dataset to data_path. A new dataset that was never saved under a
// name is asked for one, as "save data file as..." does, so it can never overwrite the file that
// was open before it. Returns true when a file was written.
bool save_data_file(Session& s, Ui& ui);

// "save data file as...": asks for the name (it must end in ".zev" or ".ZEV"), then writes there and
// makes it data_path. A name without a folder lands in the current directory. Cancel writes nothing.
bool save_data_file_as(Session& s, Ui& ui);


}  // namespace clearance

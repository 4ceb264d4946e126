#pragma once

#include <string>

#include "dataset/zev_file.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace clearance {

// Opens a .zev file as the file browser does: resets the results of earlier runs, reads the file,
// sets the default tmax and scale_cmax. A file that fails to read shows "file does not exist"
// (title "program message") and keeps the previous dataset whole. Either way plot_ready = 1 and
// file_browsing = 0 afterwards; the caller redraws the main plot.
ReadResult open_dataset_file(Session& session, Ui& ui, const std::string& path, const std::string& name);

}  // namespace clearance

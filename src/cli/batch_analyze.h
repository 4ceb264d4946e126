#pragma once

#include <string>
#include <vector>

#include "cli/session_setup.h"

namespace clearance::cli {

// `clearance analyze A.zev B.zev ...`: every file analysed with the same method and settings, each
// in a Session of its own, on all cores; the output keeps the order of the files.
struct BatchRequest {
    SessionOptions session;          // the settings; session.file is the first file
    std::vector<std::string> files;  // every file, the first included
    std::string method = "total";
    bool json = false;
    bool csv = false;
};

// Prints one row (CSV), one document (JSON array) or one section (text) per file. A file that
// cannot be read or that the method refuses gets its row with the reason, and the batch goes on.
// Returns exit_failure when any file failed, exit_ok otherwise.
int run_batch_analyze(const BatchRequest& request);

}  // namespace clearance::cli

#pragma once

#include <string>
#include <string_view>

namespace clearance {

struct ReplaceResult {
    bool ok = false;
    std::string reason;  // what went wrong, with the path and the system's reason
};

// Writes bytes to a fresh file next to path and renames it over path, so a reader never sees a
// half-written file and a failed write (a full disk, a missing folder) leaves any previous file
// as it was and no temporary file behind. A symbolic link is written through; a folder, a device
// or a pipe is refused. Every file the program writes (datasets, documents, plots, tables) goes
// through here.
ReplaceResult replace_file(const std::string& path, std::string_view bytes);

}  // namespace clearance
